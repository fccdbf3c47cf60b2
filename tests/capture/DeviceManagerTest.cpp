// The device manager and the iPhone and iPad discovery. There is no camera and no Apple
// device on the test machines: the USB tree is a folder of the test's own in the kernel's
// layout, and the camera and microphone lists are stand-ins where a test needs devices
// (the test names say so). The real sound server and /dev are used where they can be.

#include "capture/DeviceManager.h"
#include "core/UserDefaults.h"
#include "platform/v4l2/Cameras.h"
#include "platform/v4l2/UsbDevices.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace zavoro;

namespace {

// The parent folders are made first, so a caller can name a file deep in a tree that does not
// exist yet. A failed ASSERT_TRUE returns from this helper alone, which is also why it must return
// void: the calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A USB tree in the layout of /sys/bus/usb/devices.
void addUsbDevice(const QString& root, const char* name, const char* vendor, const QByteArray& product) {
    // Only the vendor gets its line end here. The product is written exactly as passed, so each
    // test decides on the blanks, line end and control characters that the reading code has to
    // deal with.
    writeFile(root + "/" + name + "/idVendor", QByteArray(vendor) + "\n");
    writeFile(root + "/" + name + "/product", product);
}

// A test's private preferences, USB tree and device lists. `dir` has to stay the first member,
// because the initializers of `defaults` and `usbRoot` take their paths from it. The lists can be
// edited between two refreshes, and the next scan sees the change.
struct Fixture {
    QTemporaryDir dir;
    zavoro::core::UserDefaults defaults{dir.filePath("preferences.json")};
    QString usbRoot = dir.filePath("usb");
    std::shared_ptr<std::vector<capture::MediaDevice>> cameras =
        std::make_shared<std::vector<capture::MediaDevice>>();
    std::shared_ptr<std::vector<capture::MediaDevice>> microphones =
        std::make_shared<std::vector<capture::MediaDevice>>();
    // Read anew at each permission check, so a test can withdraw camera access from a manager that
    // already exists.
    bool video = true;

    Fixture() {
        QDir().mkpath(usbRoot);
        QDir().mkpath(dir.filePath("dev"));
    }
    // The list functions hold shared pointers of their own, but `videoAuthorized` holds `this`:
    // the fixture must outlive the manager, so tests declare it first.
    zavoro::capture::DeviceManager::Environment environment() {
        zavoro::capture::DeviceManager::Environment e;
        e.videoAuthorized = [this] { return video; };
        e.audioAuthorized = [] { return true; };
        e.deviceFolder = dir.filePath("dev");
        e.usbRoot = usbRoot;
        e.listCameras = [c = cameras] { return *c; };
        e.listMicrophones = [m = microphones] { return *m; };
        return e;
    }
};

// refreshDevices returns before its scan is done, so the lists may be read only once the future
// has finished.
void refresh(capture::DeviceManager& m) {
    QFuture<void> f = m.refreshDevices();
    ASSERT_TRUE(test::waitUntil([&] { return f.isFinished(); }));
}

// Order and duplicates are kept, so comparing with an expected list also checks the sorting and
// the removal of doubles.
std::vector<std::string> names(const std::vector<zavoro::capture::MediaDevice>& list) {
    std::vector<std::string> out;
    for (const auto& d : list)
        out.push_back(d.name.toStdString());
    return out;
}

} // namespace

// Seven devices shrink to three names: the two iPhones count once, the 046d webcam is of another
// vendor, the blank product and the missing product file give nothing, and the blanks around the
// keyboard's name are cut.
TEST(IOSDeviceDiscovery, ReadsAppleProductNamesFromTheUsbTree) {
    QTemporaryDir dir;
    addUsbDevice(dir.path(), "1-1", "05ac", "iPhone\n");
    addUsbDevice(dir.path(), "1-2", "05ac", "  Magic Keyboard \n");
    addUsbDevice(dir.path(), "1-3", "05ac", "iPhone\n");
    addUsbDevice(dir.path(), "1-4", "046d", "Webcam C920\n");
    addUsbDevice(dir.path(), "1-5", "05ac", "   \n");
    // U+202E turns the direction of the text after it and \a is a control character; both must be
    // gone from the name, leaving "EvilName".
    addUsbDevice(dir.path(), "1-6", "05ac", QString::fromUtf8("Evil\u202eName\a\n").toUtf8());
    writeFile(dir.filePath("1-7/idVendor"), "05ac\n"); // no product name
    // The names come in code point order, capitals first: ignoring case, "iPhone" would stand
    // before "Magic Keyboard".
    EXPECT_EQ(platform::v4l2::usbProductNames(platform::v4l2::appleVendorId, dir.path()),
              (QStringList{"EvilName", "Magic Keyboard", "iPhone"}));
    // A tree that is not there gives an empty list, not an error.
    EXPECT_TRUE(
        platform::v4l2::usbProductNames(platform::v4l2::appleVendorId, dir.filePath("missing")).isEmpty());
}

TEST(IOSDeviceDiscovery, SortsScreenSourcesOutOfTheCamerasAndRenamesOnlyFromAnIPhoneOrIPadProduct) {
    // Each of these four entries has one sign that suffices: the product in the name, the product
    // in the model, "continuity" in the id, or an external type together with Apple as the maker.
    // The maker alone is not enough, as the built-in camera after them shows.
    EXPECT_TRUE(zavoro::capture::isIOSScreenDevice({"id", "Anna's iPad", {}, {}, {}}));
    EXPECT_TRUE(zavoro::capture::isIOSScreenDevice({"id", "Living Room", {}, "iPhone15,2", {}}));
    EXPECT_TRUE(zavoro::capture::isIOSScreenDevice({"x-Continuity-1", "Desk View", {}, {}, {}}));
    EXPECT_TRUE(zavoro::capture::isIOSScreenDevice(
        {"id", "Cam", zavoro::capture::externalDeviceType, {}, "Apple Inc."}));
    EXPECT_FALSE(
        zavoro::capture::isIOSScreenDevice({"id", "FaceTime HD Camera", "builtIn", {}, "Apple Inc."}));

    // The continuity id is in lower case here and in mixed case above; both are recognised.
    const std::vector<zavoro::capture::MediaDevice> sorted{
        {"x-continuity-1", "Desk View", {}, {}, {}},
        {"b", "FaceTime HD Camera", "builtIn", {}, {}},
        {"c", "Living Room", "external", "iPhone15,2", "Apple"},
        {"d", "Work iPad", {}, {}, {}}};
    std::vector<zavoro::capture::MediaDevice> ios, cameras;
    // "Desk View" and "Living Room" do not say what they are, so they take the name of the
    // connected iPhone, though the keyboard stands before it in the product list. "Work iPad"
    // already names its product and keeps its name.
    splitIOSDevices(sorted, {"Magic Keyboard", "iPhone"}, ios, cameras);
    EXPECT_EQ(names(cameras), (std::vector<std::string>{"FaceTime HD Camera"}));
    EXPECT_EQ(names(ios), (std::vector<std::string>{"iPhone", "iPhone", "Work iPad"}));
    // Renaming leaves the id alone: it is still "c", the one by which the device is chosen.
    EXPECT_EQ(ios[1], (zavoro::capture::MediaDevice{"c", "iPhone", {}, {}, {}}));
    // Both lists are filled through references, so they are emptied to keep the first split out of
    // the second result.
    ios.clear(), cameras.clear();
    splitIOSDevices(sorted, {"Magic Keyboard"}, ios, cameras);
    EXPECT_EQ(names(ios), (std::vector<std::string>{"Desk View", "Living Room", "Work iPad"}))
        << "a keyboard's product name never renames an iPhone";

    // The id is made from the product name behind a "usb-only::" prefix, which tells a placeholder
    // from an entry of the camera list.
    EXPECT_EQ(zavoro::capture::placeholderDevices({"iPhone"}),
              (std::vector<zavoro::capture::MediaDevice>{
                  {"usb-only::iPhone", "iPhone (USB detected)", {}, {}, {}}}));
}

TEST(DeviceManager, ListsPersistsAndRepairsChoicesWithStandInCameraList) {
    Fixture fx;
    // Stored before the manager is built, since its constructor reads the saved choices.
    fx.defaults.setString("selectedMicrophoneId", "old-mic");
    addUsbDevice(fx.usbRoot, "1-1", "05ac", "iPhone\n");
    *fx.cameras = {{"cam-b", "logitech webcam", "external", {}, {}},
                   {"cam-a", "FaceTime HD Camera", "builtIn", {}, {}},
                   {"cam-a", "FaceTime HD Camera", "builtIn", {}, {}},
                   {"room", "Living Room", "external", "iPhone15,2", {}}};
    zavoro::capture::DeviceManager manager(fx.defaults, fx.environment());
    EXPECT_TRUE(manager.availableCameras().empty());
    EXPECT_FALSE(manager.hasVideoPermission());
    EXPECT_EQ(manager.selectedMicrophoneId(), QStringLiteral("old-mic"))
        << "choices are read before any refresh";

    refresh(manager);
    // Four entries give two cameras: "room" has an iPhone model and moves to the other list, and
    // the doubled cam-a is listed once. The result is sorted by name, so cam-a now stands before
    // cam-b.
    EXPECT_EQ(names(manager.availableCameras()),
              (std::vector<std::string>{"FaceTime HD Camera", "logitech webcam"}));
    EXPECT_EQ(names(manager.availableIOSDevices()), (std::vector<std::string>{"iPhone"}));
    // True because a camera entry, "room", stands behind the iPhone; a placeholder made from the
    // USB tree alone does not count, as the last part of this test shows.
    EXPECT_TRUE(manager.hasTrustedIOSCaptureDevice());
    EXPECT_TRUE(manager.hasVideoPermission());
    EXPECT_EQ(manager.connectedAppleUSBDevices(), QStringList{"iPhone"});
    // Nothing was saved for the camera, so the first of the sorted list is chosen, and this choice
    // is saved.
    EXPECT_EQ(manager.selectedCameraId(), QStringLiteral("cam-a"));
    EXPECT_EQ(fx.defaults.stringValue("selectedCameraId"), "cam-a");
    EXPECT_EQ(manager.selectedIOSDeviceId(), QStringLiteral("room"));
    EXPECT_EQ(manager.selectedMicrophoneId(), std::nullopt) << "no microphone: the stale choice is cleared";
    EXPECT_EQ(fx.defaults.stringValue("selectedMicrophoneId"), "old-mic")
        << "an absent choice writes nothing";

    // The chosen camera goes: the first remaining one is chosen; the last goes: none.
    fx.cameras->erase(fx.cameras->begin() + 1, fx.cameras->begin() + 3);
    // The erase took entries 1 and 2, both copies of cam-a; with one left, the camera would still
    // be there and stay chosen.
    refresh(manager);
    EXPECT_EQ(manager.selectedCameraId(), QStringLiteral("cam-b"));
    EXPECT_EQ(fx.defaults.stringValue("selectedCameraId"), "cam-b");
    fx.cameras->clear();
    refresh(manager);
    EXPECT_EQ(manager.selectedCameraId(), std::nullopt);
    // With no camera left the current choice is empty, but the saved one stays at the last real
    // choice.
    EXPECT_EQ(fx.defaults.stringValue("selectedCameraId"), "cam-b");

    // Camera access denied: no cameras, but a connected iPhone is still listed as a placeholder.
    fx.video = false;
    refresh(manager);
    EXPECT_TRUE(manager.availableCameras().empty());
    EXPECT_FALSE(manager.hasVideoPermission());
    EXPECT_FALSE(manager.hasTrustedIOSCaptureDevice());
    // The USB tree has held the iPhone since the start of the test; with no camera entry for it,
    // it is listed from there.
    ASSERT_EQ(manager.availableIOSDevices().size(), 1u);
    EXPECT_EQ(manager.availableIOSDevices()[0].id, "usb-only::iPhone");
    EXPECT_EQ(manager.selectedIOSDeviceId(), QStringLiteral("usb-only::iPhone"));
}

TEST(DeviceManager, ANewerScanWinsOverAnOlderOneThatFinishesLaterWithStandInCameraList) {
    Fixture fx;
    // With no permits at the start, the first scan blocks in acquire() until the test releases it.
    auto gate = std::make_shared<QSemaphore>(0);
    // Atomic because the scans count on another thread while the test reads. The shared pointers
    // keep the counter and the gate alive for as long as a scan can use them.
    auto calls = std::make_shared<std::atomic<int>>(0);
    zavoro::capture::DeviceManager::Environment env = fx.environment();
    env.listCameras = [gate, calls] {
        if ((*calls)++ == 0) {
            gate->acquire(); // the first scan is slow
            return std::vector<zavoro::capture::MediaDevice>{{"old", "Old Camera", {}, {}, {}}};
        }
        return std::vector<zavoro::capture::MediaDevice>{{"new", "New Camera", {}, {}, {}}};
    };
    zavoro::capture::DeviceManager manager(fx.defaults, env);
    QFuture<void> older = manager.refreshDevices();
    // The second refresh may start only when the first scan is inside listCameras. Otherwise the
    // two could swap places, and the newer one would be held at the gate.
    ASSERT_TRUE(test::waitUntil([&] { return calls->load() == 1; }));
    refresh(manager);
    EXPECT_EQ(names(manager.availableCameras()), (std::vector<std::string>{"New Camera"}));
    // At this point the first scan still waits at the gate, so its future can only have been
    // finished by the newer scan.
    EXPECT_TRUE(older.isFinished()) << "the older caller hears of the newer scan's result";
    gate->release();
    // The old scan now ends and gets time to deliver "Old Camera", which must change neither the
    // list nor the choice.
    test::letEventsRunFor(300);
    EXPECT_EQ(names(manager.availableCameras()), (std::vector<std::string>{"New Camera"}));
    EXPECT_EQ(manager.selectedCameraId(), QStringLiteral("new"));
}

TEST(DeviceManager, FindsTheMicrophoneOfTheChosenIPhoneByItsNameWithStandInDeviceLists) {
    Fixture fx;
    *fx.cameras = {{"phone", "Work iPhone", {}, {}, {}},
                   {"pad", "Studio iPad", {}, {}, {}},
                   {"other", "Desk Continuity", {}, {}, {}}};
    *fx.microphones = {{"m1", "Built-in Microphone", {}, {}, {}},
                       {"m2", "USB Headphones", {}, {}, {}},
                       {"m3", "Work iPhone Microphone", {}, {}, {}}};
    zavoro::capture::DeviceManager manager(fx.defaults, fx.environment());
    refresh(manager);
    manager.setSelectedIOSDeviceId(QStringLiteral("phone"));
    // The microphone's name contains the name of the phone, "Work iPhone"; this match goes before
    // the headphones, which stand earlier in the list.
    EXPECT_EQ(manager.microphoneIdForSelectedIOSDevice(), QStringLiteral("m3"));
    manager.setSelectedIOSDeviceId(QStringLiteral("pad"));
    EXPECT_EQ(manager.microphoneIdForSelectedIOSDevice(), QStringLiteral("m2")) << "else a headphone one";
    manager.setSelectedIOSDeviceId(QStringLiteral("other"));
    // The headphones are present here too, so they are no fallback for a device whose name says
    // neither iPhone nor iPad.
    EXPECT_EQ(manager.microphoneIdForSelectedIOSDevice(), std::nullopt);
    // "phone" is no video device that could be asked for its rates, and the answer is then 30.
    EXPECT_EQ(manager.maxSupportedFrameRate(QStringLiteral("phone")), 30);
}

TEST(DeviceManager, ListsTheSoundServerInputsButNotItsOutputMonitors) {
    QTemporaryDir dir;
    zavoro::core::UserDefaults defaults(dir.filePath("preferences.json"));
    zavoro::capture::DeviceManager::Environment env;
    env.deviceFolder = dir.path();
    env.usbRoot = dir.filePath("usb");
    // The list functions are left unset, so the scan asks the sound server and reads the device
    // folder itself. Being static, it needs no manager and gives its result directly.
    const zavoro::capture::DeviceScanResult r = zavoro::capture::DeviceManager::scan(env);
    for (const zavoro::capture::MediaDevice& m : r.microphones)
        EXPECT_FALSE(m.id.endsWith(".monitor")) << m.id.toStdString();
    EXPECT_TRUE(r.cameras.empty()) << "a folder without video devices lists no camera";
}

TEST(CameraDevices, OnlyAVideoDeviceUnderDevIsOpened) {
    QTemporaryDir dir;
    // The name is that of a camera, but the link leads to a device that is none.
    ASSERT_TRUE(QFile::link("/dev/null", dir.filePath("video0")));
    // In turn: no id, a device under /dev that is no camera, a camera's name outside /dev, an
    // ordinary file, a path that leaves /dev through "..", and a relative path.
    for (const QString& id :
         {QString(), QStringLiteral("/dev/null"), dir.filePath("video0"), QStringLiteral("/etc/passwd"),
          QStringLiteral("/dev/../etc/passwd"), QStringLiteral("relative/video0")})
        EXPECT_EQ(platform::v4l2::resolveCameraDevice(id), std::nullopt) << id.toStdString();
    EXPECT_TRUE(platform::v4l2::listCameras(dir.path()).empty());
}

TEST(DeviceManager, ASoundSourceThatAppearsStartsARefreshWithStandInCameraList) {
    QTemporaryDir dir;
    zavoro::core::UserDefaults defaults(dir.filePath("preferences.json"));
    auto scans = std::make_shared<std::atomic<int>>(0);
    zavoro::capture::DeviceManager::Environment env;
    QDir().mkpath(dir.filePath("dev"));
    env.deviceFolder = dir.filePath("dev");
    env.usbRoot = dir.filePath("usb");
    env.listCameras = [scans] {
        ++*scans;
        return std::vector<zavoro::capture::MediaDevice>{};
    };
    zavoro::capture::DeviceManager manager(defaults, env); // the sound server's own inputs, followed
    // An output comes with a source of its own (its monitor); the default output stays.
    QProcess load;
    load.start("pactl", {"load-module", "module-null-sink", "sink_name=zavoro_device_watch"});
    ASSERT_TRUE(load.waitForFinished());
    // pactl prints the number of the loaded module, which is needed to unload it again.
    const QByteArray module = load.readAllStandardOutput().trimmed();
    // The test never calls refreshDevices, so the manager itself must have started the scan.
    // EXPECT rather than ASSERT lets the test go on and unload the module even when no scan came.
    EXPECT_TRUE(test::waitUntil([&] { return scans->load() > 0; }, 3000));
    QProcess::execute("pactl", {"unload-module", QString::fromLatin1(module)});
}
