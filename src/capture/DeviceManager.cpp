/*
 * Keeps the device lists, the permissions and the three choices in step with the machine.
 * refreshDevices() runs scan() on a worker thread; the result comes back to this object, where
 * apply() replaces what differs, emits the signals and then repairs choices whose device is gone.
 * A change in the device folder or among the sound sources starts the same path. generation_ and
 * pending_ settle overlapping refreshes and, like the other fields, are used on the main thread
 * without a lock.
 */
#include "capture/DeviceManager.h"

#include "core/Futures.h"
#include "core/UserDefaults.h"
#include "platform/pulse/PulseProbe.h"
#include "platform/v4l2/Cameras.h"
#include "platform/v4l2/UsbDevices.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>
#include <QtConcurrent>

#include <cmath>
#include <map>
#include <memory>

namespace zavoro::capture {

namespace {

std::optional<QString> stored(core::UserDefaults& d, const char* key) {
    if (auto v = d.stringValue(key)) return QString::fromStdString(*v);
    return std::nullopt;
}

std::vector<MediaDevice> systemCameras(const QString& deviceFolder) {
    std::vector<MediaDevice> out;
    for (const auto& c : platform::v4l2::listCameras(deviceFolder))
        out.push_back({c.id, c.name, QString::fromLatin1(c.external ? externalDeviceType : "builtIn"),
                       c.busInfo,
                       c.manufacturer.isEmpty() ? std::nullopt : std::optional<QString>(c.manufacturer)});
    return out;
}

std::vector<MediaDevice> systemMicrophones() {
    std::vector<MediaDevice> out;
    auto sources = platform::pulse::listSources();
    if (!sources) return out;
    // A monitor source carries what an output plays, so it is no microphone.
    for (const auto& s : *sources)
        if (!s.isMonitor)
            out.push_back({s.name, s.description, QStringLiteral("microphone"), std::nullopt, std::nullopt});
    return out;
}

// A later entry with the same id replaces an earlier one.
std::vector<MediaDevice> uniqueById(const std::vector<MediaDevice>& devices) {
    // A repeated entry is replaced in place: ids a, b, a give two devices, the third one's data at
    // a's first position, then b.
    std::vector<MediaDevice> out;
    std::map<QString, std::size_t> at;
    for (const MediaDevice& d : devices) {
        auto it = at.find(d.id);
        if (it == at.end()) {
            at.emplace(d.id, out.size());
            out.push_back(d);
        } else {
            out[it->second] = d;
        }
    }
    return out;
}

} // namespace

DeviceManager::DeviceManager(core::UserDefaults& defaults, Environment environment, QObject* parent)
    : QObject(parent), defaults_(defaults), env_(std::move(environment)) {
    // Read before any scan, so a stored choice may name a device that is not there; the first
    // apply() repairs it.
    setSelectedCameraId(stored(defaults_, "selectedCameraId"));
    setSelectedIOSDeviceId(stored(defaults_, "selectedIOSDeviceId"));
    setSelectedMicrophoneId(stored(defaults_, "selectedMicrophoneId"));
    // A camera plugged in or out changes the device folder.
    watcher_.addPath(env_.deviceFolder);
    // Fires for any entry that comes or goes in the folder, not only for cameras; if the scan then
    // finds the same devices, apply() emits no list signal.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { refreshDevices(); });
    if (!env_.listMicrophones) {
        // Called on the watch's thread, which ends before this object does.
        auto watch = platform::pulse::watchPulseSources([this] {
            // Queued to this object's thread, because refreshDevices() changes generation_ and
            // pending_ without a lock.
            QMetaObject::invokeMethod(
                this, [this] { refreshDevices(); }, Qt::QueuedConnection);
        });
        if (watch) sources_ = std::move(*watch);
    }
}

// The field changes before the signal, so a slot reads the new choice. Clearing a choice leaves
// the stored one, which is read again at the next start.
void DeviceManager::select(std::optional<QString>& field, const std::optional<QString>& id, const char* key,
                           void (DeviceManager::*changed)()) {
    const bool differs = field != id;
    field = id;
    if (id) defaults_.setString(key, id->toStdString());
    if (differs) emit(this->*changed)();
}

void DeviceManager::setSelectedCameraId(const std::optional<QString>& id) {
    select(selectedCameraId_, id, "selectedCameraId", &DeviceManager::selectedCameraIdChanged);
}
void DeviceManager::setSelectedMicrophoneId(const std::optional<QString>& id) {
    select(selectedMicrophoneId_, id, "selectedMicrophoneId", &DeviceManager::selectedMicrophoneIdChanged);
}
void DeviceManager::setSelectedIOSDeviceId(const std::optional<QString>& id) {
    select(selectedIOSDeviceId_, id, "selectedIOSDeviceId", &DeviceManager::selectedIOSDeviceIdChanged);
}

// Works from its argument alone and touches no member, so it can run on a worker thread, which
// gets its own copy of the environment.
DeviceScanResult DeviceManager::scan(const Environment& env) {
    DeviceScanResult r;
    r.videoAuthorized = env.videoAuthorized ? env.videoAuthorized() : true;
    r.audioAuthorized = env.audioAuthorized ? env.audioAuthorized() : true;
    r.appleUSBProductNames = platform::v4l2::usbProductNames(platform::v4l2::appleVendorId, env.usbRoot);
    if (r.videoAuthorized) {
        std::vector<MediaDevice> candidates =
            uniqueById(env.listCameras ? env.listCameras() : systemCameras(env.deviceFolder));
        sortByName(candidates);
        splitIOSDevices(candidates, r.appleUSBProductNames, r.iosDevices, r.cameras);
    }
    if (r.audioAuthorized) {
        r.microphones = uniqueById(env.listMicrophones ? env.listMicrophones() : systemMicrophones());
        sortByName(r.microphones);
    }
    // Counted before the placeholders go in, so hasTrustedIOSCaptureDevice() stays false when they
    // are all there is.
    r.iosCaptureCount = int(r.iosDevices.size());
    if (r.iosDevices.empty()) r.iosDevices = placeholderDevices(r.appleUSBProductNames);
    return r;
}

QFuture<void> DeviceManager::refreshDevices() {
    const std::uint64_t generation = ++generation_;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The promise is held only here: if this object goes first, QPromise's destructor cancels the
    // future, and a waiting caller is not left hanging.
    pending_.emplace_back(generation, promise);
    QPointer<DeviceManager> self(this);
    core::thenOn(QtConcurrent::run([env = env_] { return scan(env); }), this,
                 [self, generation](const DeviceScanResult& result) {
                     // A newer scan has started: this one's result is stale and writes nothing; its
                     // caller hears when the newer one has published.
                     if (!self || generation != self->generation_) return;
                     // Published before the promises finish, so a caller that waited reads the new
                     // lists.
                     self->apply(result);
                     // When scans 4 and 5 overlap, 4 publishes nothing and 5 finishes both
                     // promises. A refresh started by a slot during apply() has number 6 and stays
                     // pending.
                     auto& pending = self->pending_;
                     for (auto& [g, p] : pending)
                         if (g <= generation) p->finish();
                     pending.erase(std::remove_if(pending.begin(), pending.end(),
                                                  [&](auto& e) { return e.first <= generation; }),
                                   pending.end());
                 });
    return promise->future();
}

// Keeps a choice that is still listed and otherwise takes the first entry, through the setter, so
// the replacement is stored too: with b chosen and a, c listed, a becomes both choice and
// preference. With an empty list the choice is cleared, but the preference still says b.
void DeviceManager::repair(std::optional<QString>& field, const std::vector<MediaDevice>& list,
                           void (DeviceManager::*setter)(const std::optional<QString>&)) {
    if (!field) {
        if (!list.empty()) (this->*setter)(list.front().id);
        return;
    }
    const bool present =
        std::any_of(list.begin(), list.end(), [&](const MediaDevice& d) { return d.id == *field; });
    if (!present) (this->*setter)(list.empty() ? std::nullopt : std::optional<QString>(list.front().id));
}

// Each field is set before its own signal, and the choices are repaired last, against the new
// lists. A slot on an early signal therefore still sees the later fields and the choices as they
// were.
void DeviceManager::apply(const DeviceScanResult& r) {
    auto assign = [this](auto& field, const auto& value, void (DeviceManager::*changed)()) {
        if (field == value) return;
        field = value;
        emit(this->*changed)();
    };
    assign(availableCameras_, r.cameras, &DeviceManager::availableCamerasChanged);
    assign(availableMicrophones_, r.microphones, &DeviceManager::availableMicrophonesChanged);
    assign(availableIOSDevices_, r.iosDevices, &DeviceManager::availableIOSDevicesChanged);
    assign(connectedAppleUSBDevices_, r.appleUSBProductNames,
           &DeviceManager::connectedAppleUSBDevicesChanged);
    assign(hasVideoPermission_, r.videoAuthorized, &DeviceManager::hasVideoPermissionChanged);
    assign(hasAudioPermission_, r.audioAuthorized, &DeviceManager::hasAudioPermissionChanged);
    assign(hasTrustedIOSCaptureDevice_, r.iosCaptureCount > 0,
           &DeviceManager::hasTrustedIOSCaptureDeviceChanged);
    repair(selectedCameraId_, availableCameras_, &DeviceManager::setSelectedCameraId);
    repair(selectedMicrophoneId_, availableMicrophones_, &DeviceManager::setSelectedMicrophoneId);
    repair(selectedIOSDeviceId_, availableIOSDevices_, &DeviceManager::setSelectedIOSDeviceId);
}

std::optional<QString> DeviceManager::microphoneIdForSelectedIOSDevice() const {
    if (!selectedIOSDeviceId_) return std::nullopt;
    const auto device = std::find_if(availableIOSDevices_.begin(), availableIOSDevices_.end(),
                                     [&](const MediaDevice& d) { return d.id == *selectedIOSDeviceId_; });
    if (device == availableIOSDevices_.end()) return std::nullopt;
    const QString d = device->name.toLower();
    const QString kind = d.contains(QLatin1String("iphone")) ? QStringLiteral("iphone")
                         : d.contains(QLatin1String("ipad")) ? QStringLiteral("ipad")
                                                             : QString();
    if (kind.isEmpty()) return std::nullopt;
    const std::function<bool(const QString&)> tests[] = {
        [&](const QString& m) { return m.contains(d); },
        [&](const QString& m) { return m.contains(kind); },
        [&](const QString& m) { return m.contains(QLatin1String("headphone")); },
    };
    // The tests form the outer loop, so a better match late in the list beats a weaker one before
    // it: for a device named Studio iPad, the microphone Studio iPad Mic wins over an earlier iPad
    // Dock.
    for (const auto& test : tests)
        for (const MediaDevice& m : availableMicrophones_)
            if (test(m.name.toLower())) return m.id;
    return std::nullopt;
}

// An id that leads to no device, or a device without a known rate, gives 30. A rate of 25 gives 30
// as well, and 59.94 gives 59.
int DeviceManager::maxSupportedFrameRate(const QString& cameraId) const {
    double best = 30.0;
    if (auto path = platform::v4l2::resolveCameraDevice(cameraId, env_.deviceFolder))
        if (auto rate = platform::v4l2::maxFrameRate(*path)) best = std::max(best, *rate);
    return int(std::trunc(best));
}

} // namespace zavoro::capture
