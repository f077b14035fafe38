// Turns a termination request (SIGTERM, and SIGINT or SIGHUP unless the program was started with
// them ignored) into a Qt signal on the main thread, so that the program closes in order.
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminationWatch : public QObject {
    Q_OBJECT

public:
    // Installs the handlers; one watch per program. ok() is false when the pipe or a handler
    // could not be set up (the signals then keep their usual effect).
    explicit TerminationWatch(QObject* parent = nullptr);
    ~TerminationWatch() override;

    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    bool ok() const { return ok_; }

signals:
    void terminationRequested();

private:
    void drain();

    QSocketNotifier* notifier_ = nullptr;
    bool ok_ = false;
};
