// A named pipe nobody writes to, for readers that must refuse one instead of waiting on it.
#pragma once

#include <functional>
#include <string>

class NamedPipe {
public:
    explicit NamedPipe(const std::string& path);
    ~NamedPipe();
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;
    bool ok() const { return made; }

    // Runs `call` on a thread and tells whether it returned by itself. A call still waiting on the
    // pipe after a generous grace period is released by a writer that opens and closes the pipe,
    // so a failing test ends instead of hanging; it then counts as not returned.
    bool returnsWithoutAWriter(const std::function<void()>& call) const;

private:
    std::string path;
    bool made = false;
};
