/*
 * Picks the device to capture and answers through a callback. `resolveIOSCaptureDevice` settles
 * the simple cases before it returns and hands a USB placeholder to `attempt`, which goes round
 * refresh, comparison and pause until it can answer. The state of that loop is one shared
 * `Search`, kept alive by the lambdas that wait on the refresh or the scheduler, so the caller
 * holds nothing.
 */
#include "ui/recording/IOSCaptureResolver.h"

#include <memory>

namespace zavoro::ui::recording {

namespace {

struct Search {
    IOSCaptureResolverSteps steps;
    QString baseName;
    int attempt = 1;
    std::function<void(std::optional<capture::MediaDevice>)> done;
};

void say(const Search& s, const QString& line) {
    if (s.steps.log) s.steps.log(line);
}

void attempt(std::shared_ptr<Search> s) {
    s->steps.refresh([s] {
        const std::vector<capture::MediaDevice> devices = s->steps.devices();
        // These point into `devices`, so they hold only within this callback; the next round reads
        // a new list.
        std::vector<const capture::MediaDevice*> endpoints;
        for (const capture::MediaDevice& d : devices)
            if (!isUsbPlaceholder(d)) endpoints.push_back(&d);
        const QString wanted = s->baseName.toLower();
        for (const capture::MediaDevice* d : endpoints) {
            const QString name = d->name.toLower();
            if (name == wanted || name.contains(wanted) || wanted.contains(name)) {
                say(*s, QStringLiteral("[iPhoneRecord] Trusted iOS endpoint resolved: %1 [%2]")
                            .arg(d->name, d->id));
                s->done(*d);
                return;
            }
        }
        // Another device's screen is recorded only when it is the one endpoint there is.
        if (endpoints.size() == 1) {
            const capture::MediaDevice& d = *endpoints.front();
            say(*s, QStringLiteral("[iPhoneRecord] Using trusted iOS endpoint fallback: %1 [%2]")
                        .arg(d.name, d.id));
            s->done(d);
            return;
        }
        say(*s, QStringLiteral("[iPhoneRecord] Waiting for trusted endpoint (%1/%2)")
                    .arg(s->attempt)
                    .arg(kIOSEndpointAttempts));
        // Tested before the count goes up: the sixth miss answers none without another pause, so
        // six refreshes have five pauses (2 s) between them.
        if (s->attempt >= kIOSEndpointAttempts) {
            s->done(std::nullopt);
            return;
        }
        ++s->attempt;
        s->steps.scheduler->schedule(kIOSEndpointPause, [s] { attempt(s); });
    });
}

} // namespace

bool isUsbPlaceholder(const capture::MediaDevice& device) {
    return device.id.startsWith(QLatin1String(capture::usbOnlyPrefix));
}

void resolveIOSCaptureDevice(IOSCaptureResolverSteps steps, const std::optional<QString>& selectedId,
                             std::function<void(std::optional<capture::MediaDevice>)> done) {
    const std::vector<capture::MediaDevice> devices = steps.devices();
    const capture::MediaDevice* candidate = nullptr;
    if (selectedId)
        for (const capture::MediaDevice& d : devices)
            if (d.id == *selectedId) {
                candidate = &d;
                break;
            }
    // A selected id that is no longer listed falls back to the first device; an empty list answers
    // none at once, without a refresh.
    if (!candidate && !devices.empty()) candidate = &devices.front();
    if (!candidate) {
        done(std::nullopt);
        return;
    }
    if (!isUsbPlaceholder(*candidate)) {
        done(*candidate);
        return;
    }
    auto search = std::make_shared<Search>();
    search->steps = std::move(steps);
    // "My iPhone (USB detected)" becomes "My iPhone", which then matches an endpoint called "my
    // iphone" or "My iPhone Screen".
    search->baseName = QString(candidate->name).remove(QStringLiteral(" (USB detected)"));
    search->done = std::move(done);
    attempt(search);
}

} // namespace zavoro::ui::recording
