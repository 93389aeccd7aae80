// Start-up time as a user sees it: from starting a program to its first top-level window being
// mapped on the X server in $DISPLAY. Prints the milliseconds, then the milliseconds of CPU
// time the program's threads had used by then (steadier than the wall clock on a busy machine:
// it counts none of the time others run), then ends the program.
//   map_timer <program> [arguments...]
#include <X11/Xlib.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// The CPU time of every thread of `pid` so far, from the scheduler's own count in nanoseconds
// (/proc/<pid>/task/<tid>/schedstat, first field).
double cpu_ms(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* folder = opendir(tasks.c_str());
    if (folder == nullptr) {
        return -1.0;
    }
    unsigned long long total_ns = 0;
    while (const dirent* entry = readdir(folder)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        const std::string path = tasks + "/" + entry->d_name + "/schedstat";
        if (FILE* file = std::fopen(path.c_str(), "r")) {
            unsigned long long ns = 0;
            if (std::fscanf(file, "%llu", &ns) == 1) {
                total_ns += ns;
            }
            std::fclose(file);
        }
    }
    closedir(folder);
    return static_cast<double>(total_ns) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <program> [arguments...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "map_timer: cannot open the display\n");
        return 1;
    }
    // Every window mapped as a child of the root window (no window manager runs) is reported.
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[1], argv + 1);
        std::perror("map_timer: exec");
        _exit(127);
    }
    double elapsed_ms = -1.0;
    double used_ms = -1.0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.override_redirect == False) {
            elapsed_ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            used_ms = cpu_ms(child);
            break;
        }
    }
    std::printf("%.1f %.1f\n", elapsed_ms, used_ms);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return 0;
}
