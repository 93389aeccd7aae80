#include "common/local_time.h"

#include <time.h>

namespace ombrax {

void reread_time_zone() {
    // With TZ unset, glibc reads /etc/localtime again when it has changed.
    tzset();
}

LocalFields local_fields_at(std::time_t seconds) {
    LocalFields local;
    localtime_r(&seconds, &local.fields);
    local.utc_offset_minutes = static_cast<int>(local.fields.tm_gmtoff / 60);
    return local;
}

}  // namespace ombrax
