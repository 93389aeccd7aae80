#!/bin/sh
# Runs the command given with OMBRAX_SMALL_DISK_FOLDER naming a fresh 8 KiB tmpfs, unmounted
# afterwards. Exits 77 (skipped) where no tmpfs can be mounted (it takes root or CAP_SYS_ADMIN).
folder=$(mktemp -d) || exit 1
if ! mount -t tmpfs -o size=8k tmpfs "$folder" 2>/dev/null; then
    rmdir "$folder"
    echo "a tmpfs cannot be mounted here; run as root to test a full disk"
    exit 77
fi
OMBRAX_SMALL_DISK_FOLDER=$folder "$@"
status=$?
umount "$folder" && rmdir "$folder"
exit $status
