// A self-pipe: the signal handler only writes a byte, which the event loop reads and answers.
#include "TerminationWatch.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

int pipeEnds[2] = {-1, -1};

// Runs in the signal's context: write() is async-signal-safe; errno is kept for the code it
// interrupted. A full pipe already holds a request, so a lost byte loses nothing.
void requestTermination(int) {
    const int saved = errno;
    const char byte = 1;
    (void)!write(pipeEnds[1], &byte, 1);
    errno = saved;
}

// SIGTERM is always answered: a program asked to end must end, even when its parent ignored the
// signal. SIGINT and SIGHUP keep an ignored disposition (a program started in the background or
// under nohup is meant to survive them).
bool watch(int signalNumber, bool evenWhenIgnored) {
    struct sigaction current {};
    if (sigaction(signalNumber, nullptr, &current) != 0) return false;
    if (current.sa_handler == SIG_IGN && !evenWhenIgnored) return true;
    struct sigaction handler {};
    handler.sa_handler = requestTermination;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESTART;
    return sigaction(signalNumber, &handler, nullptr) == 0;
}

}  // namespace

TerminationWatch::TerminationWatch(QObject* parent) : QObject(parent) {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationWatch::drain);
    ok_ = watch(SIGTERM, true) && watch(SIGINT, false) && watch(SIGHUP, false);
}

TerminationWatch::~TerminationWatch() {
    // The handlers go first, so that none writes into a closed pipe.
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == requestTermination) {
            signal(signalNumber, SIG_DFL);
        }
    }
    delete notifier_;
    for (int& end : pipeEnds) {
        if (end >= 0) close(end);
        end = -1;
    }
}

void TerminationWatch::drain() {
    char bytes[16];
    while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    emit terminationRequested();
}
