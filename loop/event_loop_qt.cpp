// The event loop on Qt is the application's: a watch is a socket notifier, a queued call is
// queued on an object of the application's thread.
#include "loop/event_loop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QSocketNotifier>
#include <utility>

namespace loop {
namespace {

class NotifierWatch final : public ReadableWatch {
public:
    NotifierWatch(platform::Handle handle, std::function<void()> onReadable)
        : notifier_(static_cast<qintptr>(handle), QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated,
                         [call = std::move(onReadable)] { call(); });
    }
    void setEnabled(bool enabled) override { notifier_.setEnabled(enabled); }

private:
    QSocketNotifier notifier_;
};

// The application object where there is one; before it (a probe, a test without one) an
// object of the first caller's thread, whose calls wait until a loop runs there.
QObject* Context() {
    if (QObject* app = QCoreApplication::instance())
        return app;
    static QObject fallback;
    return &fallback;
}

} // namespace

std::unique_ptr<ReadableWatch> WatchReadable(platform::Handle handle,
                                             std::function<void()> onReadable) {
    return std::make_unique<NotifierWatch>(handle, std::move(onReadable));
}

void Post(std::function<void()> call) {
    QMetaObject::invokeMethod(Context(), std::move(call), Qt::QueuedConnection);
}

} // namespace loop
