// mkfifo, and a writer that releases a reader stuck in open() or read().
#include "support/NamedPipe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

NamedPipe::NamedPipe(const std::string& path) : path(path) {
    unlink(path.c_str());
    made = mkfifo(path.c_str(), 0644) == 0;
}

NamedPipe::~NamedPipe() {
    if (made) unlink(path.c_str());
}

bool NamedPipe::returnsWithoutAWriter(const std::function<void()>& call) const {
    std::packaged_task<void()> task(call);
    std::future<void> done = task.get_future();
    std::thread runner(std::move(task));
    const bool returned = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        // Opening for writing succeeds once a reader waits; closing again gives that reader its end.
        const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
    }
    runner.join();
    return returned;
}
