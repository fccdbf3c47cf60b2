#include "platform/x11/ScreenCapture.h"

#include "platform/x11/DesktopMemory.h"
#include "platform/x11/Screens.h"
#include "platform/x11/TopLevels.h"
#include "platform/x11/XcbSupport.h"

#include <xcb/composite.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include <QPainter>
#include <QRegion>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>

namespace zavoro::platform::x11 {

using namespace detail;

namespace {

// One shared-memory picture buffer. The pool and every image made on it hold a reference;
// the memory goes when the last one lets go.
struct Segment {
    std::uint8_t* data = nullptr;
    xcb_shm_seg_t seg = 0;
    std::atomic<int> refs{1};
    std::atomic<bool> inUse{false};

    static void release(void* p) {
        auto* s = static_cast<Segment*>(p);
        s->inUse = false;
        unref(s);
    }
    static void unref(Segment* s) {
        if (--s->refs == 0) {
            shmdt(s->data);
            delete s;
        }
    }
};

// An owner not read yet.
constexpr std::int64_t unread = std::numeric_limits<std::int64_t>::min();

// Whose a top-level is (see processOf), as read between two requests of ours (their sequence
// numbers). Another window may have had its id then: a reading holds only for the window seen
// if no window of that id was made or destroyed between the sight and the reading.
struct Owner {
    std::int64_t process = unread;
    std::uint32_t from = 0, to = 0;
};

// A top-level as one look found it: by a request of ours (`top.foundAt`), or in a notice (the
// `notice`th this capture read, sent after request `top.foundAt`); with its owner.
struct Seen {
    TopLevel top;
    Owner owner;
    std::uint64_t notice = 0; // 0: found by a request
};

// A window made or destroyed, as a notice told.
struct Life {
    xcb_window_t window = 0;
    std::uint32_t sequence = 0;
    std::uint64_t notice = 0;
};

// Whether request or notice sequence number `a` comes before `b` (they wrap around).
bool earlier(std::uint32_t a, std::uint32_t b) {
    return std::int32_t(a - b) < 0;
}

std::int64_t monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// ICCCM's WM_STATE of a window its program withdrew.
constexpr std::uint32_t kWithdrawn = 0;

class X11ScreenCapture final : public ScreenCapture {
public:
    ~X11ScreenCapture() override {
        dropPool();
        if (drawing_ != 0) xcb_damage_destroy(c_.get(), drawing_);
        xcb_flush(c_.get());
    }

    QSize size() const override { return size_; }
    QRect sourceRect() const override { return rect_; }
    SourceLoss sourceLoss() const override { return loss_; }

    core::Expected<void, QString> open(const ScreenCaptureRequest& request);
    core::Expected<QImage, QString> grab(std::int64_t* takenNs) override;

private:
    core::Expected<QImage, QString> grabAsShown(std::int64_t* takenNs);
    // The shown picture in the picture's own size (see ScreenCapture::grab).
    QImage fitted(const QImage& shown) const;
    // Reads where the display or the area is on the screen now: whether it moved or changed size
    // (the next picture is taken there), or is gone.
    bool followSource();
    // Finds the recorded window's frame again: whether another one holds it now, or it is gone.
    bool followWindow();
    // The source looks gone: after a while of that, it is (`loss`).
    void goneFor(SourceLoss loss);
    void dropPool();
    Segment* freeSegment();
    core::Expected<void, QString> shmGrab(xcb_drawable_t drawable, int x, int y, Segment* s);
    void patchOwnWindows(QImage& image, std::vector<Seen>& before);
    // The notices that arrived: the top-levels mapped meanwhile, with their owners.
    std::vector<Seen> readEvents();
    // Owners read now, while the windows stand.
    std::vector<Seen> withOwners(const std::vector<TopLevel>& tops);
    bool isOurs(std::int64_t owner) const { return owner == request_.ownProcessId || owner < 0; }
    bool isOurs(const Owner& owner) const { return isOurs(owner.process); }
    // Counts a window as perhaps ours where another window of its id may have been read.
    void checkReading(Seen& seen) const;
    bool isProbe(xcb_window_t w) const {
        return std::find(probes_.begin(), probes_.end(), w) != probes_.end();
    }
    // Hands the drawing reported so far to the desktop's memory.
    void handOnDrawing();
    void drawDesktop(QImage& image, const QRect& part);
    // The desktop's background over `missing` (pixels of the picture), into background_.
    void readBackground(const QRegion& missing);
    bool readRootBackground(const QRect& part);
    bool readPublishedBackground(const QRect& part);
    bool ensureRedirected();
    void drawWindowPart(QImage& image, const TopLevel& top, const QRect& part);
    // The process a top-level belongs to (0: none named, or a window we keep in the picture);
    // −1 for a window gone before its owner could be read.
    Owner processOf(xcb_window_t frame);
    // The same from what was read before, if anything was.
    std::optional<Owner> knownProcessOf(xcb_window_t frame) const;
    void forgetDestroyed();
    void watchDrawing();

    Connection c_;
    int screenNumber_ = 0;
    xcb_screen_t* screen_ = nullptr;
    ScreenCaptureRequest request_;
    QRect rect_;      // what is taken, as the source stands now
    QRect startRect_; // and as it stood at the start
    QSize size_;      // the picture's size: startRect_'s
    QSize grabSize_;  // rect_'s
    SourceLoss loss_ = SourceLoss::none;
    std::int64_t nextSourceCheckNs_ = 0;
    std::int64_t goneSinceNs_ = 0; // when the source was first found missing, 0: it stands
    std::vector<Segment*> pool_;
    // window recording
    xcb_window_t client_ = 0;
    xcb_window_t frame_ = 0;
    QPoint offsetInFrame_;
    bool redirected_ = false;
    xcb_atom_t pidAtom_ = 0, wmState_ = 0, rootPicture_ = 0, rootPictureOld_ = 0;
    struct Known {
        xcb_window_t client = 0;
        Owner owner;
    };
    std::unordered_map<xcb_window_t, Known> owners_; // by frame
    // The windows made and destroyed since the start of this picture, and the notices read.
    std::vector<Life> lives_;
    std::uint64_t notices_ = 0;
    std::unordered_map<xcb_window_t, QRect> placed_; // where each top-level was last seen
    // Top-levels destroyed since the last picture: forgotten only once the picture is patched,
    // since the picture may still show them (their owners cannot be read once they are gone).
    std::vector<xcb_window_t> destroyed_;
    // Where windows of ours stood in the picture until they went, while a compositing manager
    // draws the screen. It draws them away a little later, so the screen may still show one
    // for a while: each place stays painted over until the screen has been drawn all over it
    // since (the damage reported on the root window, read before a picture is taken).
    struct Left {
        Seen window; // as its going was told
        QRect place;
        QRegion undrawn;
    };
    std::vector<Left> left_;
    xcb_damage_damage_t drawing_ = 0;
    std::uint8_t damageNotify_ = 0;
    bool compositing_ = false; // a compositing manager ran at the start of the picture
    // The bare desktop as the pictures showed it, and the drawing reported since it was last
    // handed on (pixels of the picture).
    DesktopMemory desktop_;
    QRegion drawn_;
    // The desktop's background where it was read (backgroundRead_: tried, found or not): the
    // root's own as the server draws it, or with a compositing manager the picture published
    // for it. Read again when the picture or the compositing manager changes.
    DesktopBackground background_;
    QRegion backgroundRead_;
    // Windows made to read the root's background: their notices are not of top-levels to leave out.
    std::vector<xcb_window_t> probes_;
};

core::Expected<void, QString> X11ScreenCapture::open(const ScreenCaptureRequest& request) {
    request_ = request;
    QString error;
    c_ = connect(request.displayName, &screenNumber_, &error);
    if (!c_) return core::unexpected(error);
    xcb_connection_t* c = c_.get();
    screen_ = screenOf(c, screenNumber_);
    if (!screen_)
        return core::unexpected(QStringLiteral("The X display has no screen %1").arg(screenNumber_));
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    if (!shm || !shm->present)
        return core::unexpected(QStringLiteral("The X server lacks the MIT-SHM extension"));
    if (screen_->root_depth != 24 && screen_->root_depth != 32)
        return core::unexpected(
            QStringLiteral("Screens of depth %1 cannot be recorded").arg(screen_->root_depth));
    pidAtom_ = atom(c, "_NET_WM_PID");
    wmState_ = atom(c, "WM_STATE");
    // The desktop's background picture, as wallpaper programs publish it for compositors.
    rootPicture_ = atom(c, "_XROOTPMAP_ID");
    rootPictureOld_ = atom(c, "ESETROOT_PMAP_ID");
    const QRect root(0, 0, screen_->width_in_pixels, screen_->height_in_pixels);

    switch (request.source) {
    case ScreenCaptureRequest::Source::display: {
        auto desktop = readDesktop(request.displayName);
        if (!desktop) return core::unexpected(desktop.error());
        auto it = std::find_if(desktop->displays.begin(), desktop->displays.end(),
                               [&](const auto& d) { return d.id == request.id; });
        if (it == desktop->displays.end()) return core::unexpected(QStringLiteral("Display not found"));
        rect_ = it->geometry.intersected(root);
        break;
    }
    case ScreenCaptureRequest::Source::area:
        rect_ = request.area.intersected(root);
        if (rect_.isEmpty()) return core::unexpected(QStringLiteral("The area lies outside the screen"));
        break;
    case ScreenCaptureRequest::Source::window: {
        xcb_window_t w = client_ = request.id;
        rect_ = clientGeometry(c, screen_->root, w);
        if (rect_.isEmpty()) return core::unexpected(QStringLiteral("Window not found"));
        // The picture of a window is the pixmap of its top-level ancestor.
        for (;;) {
            Reply<xcb_query_tree_reply_t> t{xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr)};
            if (!t) return core::unexpected(QStringLiteral("Window not found"));
            if (t->parent == screen_->root || t->parent == XCB_WINDOW_NONE) break;
            w = t->parent;
        }
        frame_ = w;
        const QRect outer = clientGeometry(c, screen_->root, frame_);
        Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c, xcb_get_geometry(c, frame_), nullptr)};
        const int border = g ? g->border_width : 0;
        offsetInFrame_ = rect_.topLeft() - outer.topLeft() + QPoint(border, border);
        if (!ensureRedirected())
            return core::unexpected(QStringLiteral("The X server lacks the Composite extension"));
        break;
    }
    }
    startRect_ = rect_;
    size_ = grabSize_ = rect_.size();
    nextSourceCheckNs_ = monotonicNs() + 500'000'000;
    if (size_.width() < 2 || size_.height() < 2)
        return core::unexpected(QStringLiteral("The picture is too small"));
    if (request.source != ScreenCaptureRequest::Source::window && request.ownProcessId != 0) {
        // Every top-level mapped, placed or created is reported to this connection, so a
        // window shown only while a picture was taken is known too; so is a new background picture.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(c, screen_->root, XCB_CW_EVENT_MASK, &mask);
        watchDrawing();
        desktop_ = DesktopMemory(size_);
    }
    return {};
}

void X11ScreenCapture::watchDrawing() {
    xcb_connection_t* c = c_.get();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
    if (!ext || !ext->present) return; // our windows are then left out as the server shows them
    Reply<xcb_xfixes_query_version_reply_t> fixes{xcb_xfixes_query_version_reply(
        c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION), nullptr)};
    Reply<xcb_damage_query_version_reply_t> v{xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr)};
    if (!fixes || !v) return;
    drawing_ = xcb_generate_id(c);
    xcb_damage_create(c, drawing_, screen_->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
    damageNotify_ = std::uint8_t(ext->first_event + XCB_DAMAGE_NOTIFY);
}

bool X11ScreenCapture::ensureRedirected() {
    if (redirected_) return true;
    xcb_connection_t* c = c_.get();
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_composite_id);
    if (!ext || !ext->present) return false;
    Reply<xcb_composite_query_version_reply_t> v{
        xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr)};
    if (!v) return false;
    // The server keeps every window's picture for us (automatic redirection still draws the
    // screen as before). A compositing manager does so too, but it may quit during the recording.
    xcb_composite_redirect_subwindows(c, screen_->root, XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    redirected_ = true;
    return true;
}

Segment* X11ScreenCapture::freeSegment() {
    for (Segment* s : pool_) {
        bool expected = false;
        if (s->inUse.compare_exchange_strong(expected, true)) return s;
    }
    if (pool_.size() >= 24) return nullptr;
    const std::size_t bytes = std::size_t(grabSize_.width()) * grabSize_.height() * 4;
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0) return nullptr;
    void* data = shmat(id, nullptr, 0);
    auto* s = new Segment;
    s->data = static_cast<std::uint8_t*>(data);
    s->seg = xcb_generate_id(c_.get());
    xcb_generic_error_t* err = xcb_request_check(c_.get(), xcb_shm_attach_checked(c_.get(), s->seg, id, 0));
    shmctl(id, IPC_RMID, nullptr); // gone once both sides detach
    if (data == reinterpret_cast<void*>(-1) || err) {
        std::free(err);
        if (data != reinterpret_cast<void*>(-1)) shmdt(data);
        delete s;
        return nullptr;
    }
    s->inUse = true;
    pool_.push_back(s);
    return s;
}

core::Expected<void, QString> X11ScreenCapture::shmGrab(xcb_drawable_t drawable, int x, int y, Segment* s) {
    xcb_generic_error_t* err = nullptr;
    Reply<xcb_shm_get_image_reply_t> r{xcb_shm_get_image_reply(
        c_.get(),
        xcb_shm_get_image(c_.get(), drawable, std::int16_t(x), std::int16_t(y),
                          std::uint16_t(grabSize_.width()), std::uint16_t(grabSize_.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, s->seg, 0),
        &err)};
    if (!r) {
        std::free(err);
        return core::unexpected(QStringLiteral("The X server gave no picture"));
    }
    return {};
}

core::Expected<QImage, QString> X11ScreenCapture::grab(std::int64_t* takenNs) {
    const auto gone = [] { return core::unexpected(QStringLiteral("The recorded source is gone")); };
    if (loss_ != SourceLoss::none) return gone();
    // A display or an area is looked for twice a second (the screen may have changed size),
    // and whenever it gave no picture.
    if (frame_ == 0 && monotonicNs() >= nextSourceCheckNs_) followSource();
    if (loss_ != SourceLoss::none) return gone();
    auto shown = grabAsShown(takenNs);
    if (!shown && (frame_ != 0 ? followWindow() : followSource())) shown = grabAsShown(takenNs);
    if (loss_ != SourceLoss::none) return gone();
    if (!shown) return shown;
    return fitted(*shown);
}

QImage X11ScreenCapture::fitted(const QImage& shown) const {
    if (grabSize_ == size_) return shown;
    QImage picture(size_, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter p(&picture);
    if (request_.source == ScreenCaptureRequest::Source::area) {
        // The part of the area still on the screen, where it lies in the area.
        p.drawImage(rect_.topLeft() - startRect_.topLeft(), shown);
    } else {
        // The whole display as it is now, as large as the picture allows, in its middle.
        const QSize fit = grabSize_.scaled(size_, Qt::KeepAspectRatio);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(
            QRect(QPoint((size_.width() - fit.width()) / 2, (size_.height() - fit.height()) / 2), fit),
            shown);
    }
    return picture;
}

bool X11ScreenCapture::followSource() {
    xcb_connection_t* c = c_.get();
    nextSourceCheckNs_ = monotonicNs() + 500'000'000;
    const QRect root = rootGeometry(c, screen_);
    QRect now;
    if (request_.source == ScreenCaptureRequest::Source::display) {
        if (const auto shown = displayGeometry(c, screen_, request_.id)) now = shown->intersected(root);
    } else {
        now = request_.area.intersected(root);
    }
    if (now.width() < 2 || now.height() < 2) {
        goneFor(request_.source == ScreenCaptureRequest::Source::display ? SourceLoss::displayRemoved
                                                                         : SourceLoss::areaOffScreen);
        return false;
    }
    goneSinceNs_ = 0;
    if (now == rect_) return false;
    rect_ = now;
    if (now.size() != grabSize_) {
        dropPool();
        grabSize_ = now.size();
    }
    // What was known of the desktop beneath our windows was known at the old place.
    if (request_.ownProcessId != 0) desktop_ = DesktopMemory(grabSize_);
    background_ = {};
    backgroundRead_ = {};
    left_.clear();
    drawn_ = {};
    return true;
}

bool X11ScreenCapture::followWindow() {
    xcb_connection_t* c = c_.get();
    Reply<xcb_get_window_attributes_reply_t> a{
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, client_), nullptr)};
    if (!a) {
        loss_ = SourceLoss::windowClosed;
        return false;
    }
    if (a->map_state == XCB_MAP_STATE_UNMAPPED) {
        // Withdrawn by its program (closed, though the window itself stays) rather than
        // minimised or on another desktop.
        const std::vector<std::uint32_t> state = cardinals(c, client_, wmState_, wmState_);
        if (state.empty() || state.front() == kWithdrawn) goneFor(SourceLoss::windowClosed);
        return false;
    }
    goneSinceNs_ = 0;
    xcb_window_t w = client_;
    for (;;) {
        Reply<xcb_query_tree_reply_t> t{xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr)};
        if (!t) return false;
        if (t->parent == screen_->root || t->parent == XCB_WINDOW_NONE) break;
        w = t->parent;
    }
    if (w == frame_) return false;
    frame_ = w;
    const QRect inner = clientGeometry(c, screen_->root, client_);
    const QRect outer = clientGeometry(c, screen_->root, frame_);
    Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c, xcb_get_geometry(c, frame_), nullptr)};
    const int border = g ? g->border_width : 0;
    offsetInFrame_ = inner.topLeft() - outer.topLeft() + QPoint(border, border);
    return true;
}

void X11ScreenCapture::goneFor(SourceLoss loss) {
    // A display switched off and on again, a window its window manager lets go of for a moment:
    // gone only once it stays so.
    const std::int64_t now = monotonicNs();
    if (goneSinceNs_ == 0) goneSinceNs_ = now;
    if (now - goneSinceNs_ >= 2'000'000'000) loss_ = loss;
}

void X11ScreenCapture::dropPool() {
    // Pictures still handed out keep their memory until they go.
    for (Segment* s : pool_) {
        xcb_shm_detach(c_.get(), s->seg);
        Segment::unref(s);
    }
    pool_.clear();
}

core::Expected<QImage, QString> X11ScreenCapture::grabAsShown(std::int64_t* takenNs) {
    Segment* s = freeSegment();
    if (!s) return core::unexpected(QStringLiteral("No picture buffer is free"));
    const bool patch = frame_ == 0 && request_.ownProcessId != 0;
    // Our windows as they stand right before the picture; those right after it are read
    // once it is taken.
    std::vector<Seen> before;
    if (patch) {
        // Without a compositing manager the server draws the screen itself as a window goes.
        const bool wasCompositing = compositing_;
        compositing_ = drawing_ != 0 && compositingManagerRuns(c_.get(), screenNumber_);
        if (compositing_ != wasCompositing) { // another draws the desktop now
            background_ = {};
            backgroundRead_ = {};
        }
        lives_.clear();
        readEvents(); // what happened before this picture
        handOnDrawing();
        forgetDestroyed();
        // Places drawn over before this picture is taken no longer show a window of ours.
        std::erase_if(left_, [](const Left& l) { return l.undrawn.isEmpty(); });
        // Their owners are read now, while they stand: one may be gone by the time the picture
        // is patched, and still be in it.
        before = withOwners(readTopLevels(c_.get(), screen_->root));
    }
    core::Expected<void, QString> r;
    if (frame_ != 0) {
        const xcb_pixmap_t pixmap = xcb_generate_id(c_.get());
        xcb_composite_name_window_pixmap(c_.get(), frame_, pixmap);
        r = shmGrab(pixmap, offsetInFrame_.x(), offsetInFrame_.y(), s);
        xcb_free_pixmap(c_.get(), pixmap);
        if (!r) r = core::unexpected(QStringLiteral("The window is gone"));
    } else {
        r = shmGrab(screen_->root, rect_.x(), rect_.y(), s);
    }
    if (takenNs) *takenNs = monotonicNs();
    if (!r) {
        s->inUse = false;
        return core::unexpected(r.error());
    }
    ++s->refs;
    QImage image(s->data, grabSize_.width(), grabSize_.height(), grabSize_.width() * 4, QImage::Format_RGB32,
                 &Segment::release, s);
    if (patch) patchOwnWindows(image, before);
    return image;
}

std::vector<Seen> X11ScreenCapture::withOwners(const std::vector<TopLevel>& tops) {
    std::vector<Seen> out;
    out.reserve(tops.size());
    for (const TopLevel& t : tops) {
        placed_[t.frame] = t.outer;
        out.push_back({t, processOf(t.frame)});
    }
    return out;
}

std::optional<Owner> X11ScreenCapture::knownProcessOf(xcb_window_t frame) const {
    const auto it = owners_.find(frame);
    if (it == owners_.end()) return std::nullopt;
    Owner o = it->second.owner;
    const auto& keep = request_.keepWindowIds;
    if (std::find(keep.begin(), keep.end(), it->second.client) != keep.end() ||
        std::find(keep.begin(), keep.end(), frame) != keep.end())
        o.process = 0;
    return o;
}

Owner X11ScreenCapture::processOf(xcb_window_t frame) {
    if (auto known = knownProcessOf(frame)) return *known;
    xcb_connection_t* c = c_.get();
    // A request before the reading and the last one of it: their numbers bound when it was read.
    const std::uint32_t from = xcb_get_input_focus(c).sequence;
    xcb_discard_reply(c, from);
    const xcb_window_t client = clientOf(c, frame, wmState_);
    const auto pidCookie = xcb_get_property(c, 0, client, pidAtom_, XCB_ATOM_CARDINAL, 0, 1);
    const auto standsCookie = xcb_get_window_attributes(c, frame);
    Reply<xcb_get_property_reply_t> pid{xcb_get_property_reply(c, pidCookie, nullptr)};
    Reply<xcb_get_window_attributes_reply_t> stands{
        xcb_get_window_attributes_reply(c, standsCookie, nullptr)};
    Owner o{0, from, standsCookie.sequence};
    if (!stands) { // gone before its owner could be read
        o.process = -1;
        return o;
    }
    if (pid && pid->format == 32 && xcb_get_property_value_length(pid.p) >= 4)
        o.process = *static_cast<const std::uint32_t*>(xcb_get_property_value(pid.p));
    owners_[frame] = {client, o};
    return *knownProcessOf(frame);
}

void X11ScreenCapture::checkReading(Seen& seen) const {
    if (isOurs(seen.owner)) return;
    const Owner& o = seen.owner;
    for (const Life& l : lives_) {
        if (l.window != seen.top.frame) continue;
        bool between;
        if (seen.notice != 0) // the notices' order tells whether it came before or after the sight
            between = l.notice > seen.notice ? earlier(l.sequence, o.to) : !earlier(l.sequence, o.from);
        else // made or destroyed after one of the sight and the reading and before the other
            between = !earlier(l.sequence, earlier(seen.top.foundAt, o.from) ? seen.top.foundAt : o.from) &&
                      earlier(l.sequence, earlier(seen.top.foundAt, o.to) ? o.to : seen.top.foundAt);
        if (between) {
            seen.owner.process = -1;
            return;
        }
    }
}

void X11ScreenCapture::forgetDestroyed() {
    for (const xcb_window_t w : destroyed_) {
        placed_.erase(w);
        owners_.erase(w);
    }
    destroyed_.clear();
}

std::vector<Seen> X11ScreenCapture::readEvents() {
    std::vector<Seen> mapped;
    const std::size_t leftBefore = left_.size();
    xcb_connection_t* c = c_.get();
    // A window that goes leaves its place (the part in the picture) to be drawn over; the
    // notices come in the order the server made them, so only drawing after it counts for it.
    const auto leaving = [&](xcb_window_t w, std::uint32_t sequence) {
        const auto at = placed_.find(w);
        if (!compositing_ || at == placed_.end()) return;
        const QRect place = at->second.intersected(rect_);
        if (place.isEmpty()) return;
        // Whether it was ours is settled once the readings are checked (see patchOwnWindows).
        const std::optional<Owner> owner = knownProcessOf(w);
        // A window that comes and goes again keeps one place, drawn over only after its last going.
        const auto same = std::find_if(left_.begin(), left_.end(), [&](const Left& l) {
            return l.window.top.frame == w && l.place == place;
        });
        if (same != left_.end()) {
            same->undrawn = QRegion(place);
            return;
        }
        Left l{{}, place, QRegion(place)};
        l.window.top.frame = w;
        l.window.top.foundAt = sequence;
        l.window.notice = notices_;
        l.window.owner = owner.value_or(Owner{});
        left_.push_back(l);
    };
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        const std::uint8_t type = e->response_type & ~0x80;
        ++notices_;
        switch (type) {
        case XCB_CREATE_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_create_notify_event_t*>(e);
            if (n->parent != screen_->root || isProbe(n->window)) break;
            lives_.push_back({n->window, e->full_sequence, notices_});
            // A new window, perhaps with the id of one destroyed before (another connection
            // in the same slot): nothing known of that one holds for it.
            owners_.erase(n->window);
            std::erase(destroyed_, n->window);
            placed_[n->window] =
                QRect(n->x, n->y, n->width + 2 * n->border_width, n->height + 2 * n->border_width);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_configure_notify_event_t*>(e);
            if (n->event != screen_->root || isProbe(n->window)) break;
            placed_[n->window] =
                QRect(n->x, n->y, n->width + 2 * n->border_width, n->height + 2 * n->border_width);
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_map_notify_event_t*>(e);
            if (n->event != screen_->root || isProbe(n->window)) break;
            auto it = placed_.find(n->window);
            if (it == placed_.end()) { // placed before this capture began and not moved since
                Reply<xcb_get_geometry_reply_t> g{
                    xcb_get_geometry_reply(c, xcb_get_geometry(c, n->window), nullptr)};
                if (!g) break;
                it = placed_
                         .emplace(n->window, QRect(g->x, g->y, g->width + 2 * g->border_width,
                                                   g->height + 2 * g->border_width))
                         .first;
            }
            Seen s;
            s.top.frame = n->window;
            s.top.outer = it->second;
            s.top.foundAt = e->full_sequence;
            s.notice = notices_;
            s.owner = knownProcessOf(n->window).value_or(Owner{});
            mapped.push_back(s);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_unmap_notify_event_t*>(e);
            if (n->event == screen_->root && !isProbe(n->window)) leaving(n->window, e->full_sequence);
            break;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
            if (n->event != screen_->root || isProbe(n->window)) break;
            lives_.push_back({n->window, e->full_sequence, notices_});
            destroyed_.push_back(n->window);
            // Whose it was can no longer be read (the id may even come back for another).
            for (Seen& s : mapped)
                if (s.top.frame == n->window && s.owner.process == unread) s.owner.process = -1;
            for (std::size_t i = leftBefore; i < left_.size(); ++i)
                if (left_[i].window.top.frame == n->window && left_[i].window.owner.process == unread)
                    left_[i].window.owner.process = -1;
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* n = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (n->window == screen_->root && (n->atom == rootPicture_ || n->atom == rootPictureOld_)) {
                background_ = {};
                backgroundRead_ = {};
            }
            break;
        }
        default:
            if (drawing_ != 0 && type == damageNotify_) {
                const auto* n = reinterpret_cast<const xcb_damage_notify_event_t*>(e);
                const QRect drawn(n->area.x, n->area.y, n->area.width, n->area.height);
                for (Left& l : left_)
                    l.undrawn -= drawn;
                const QRect inPicture = drawn.intersected(rect_);
                if (!inPicture.isEmpty()) drawn_ += inPicture.translated(-rect_.topLeft());
            }
            break;
        }
        std::free(e);
    }
    for (Seen& s : mapped)
        if (s.owner.process == unread) s.owner = processOf(s.top.frame);
    for (std::size_t i = leftBefore; i < left_.size(); ++i)
        if (left_[i].window.owner.process == unread)
            left_[i].window.owner = processOf(left_[i].window.top.frame);
    return mapped;
}

void X11ScreenCapture::patchOwnWindows(QImage& image, std::vector<Seen>& before) {
    std::vector<Seen> tops = withOwners(readTopLevels(c_.get(), screen_->root));
    // Windows mapped after the first look and gone again by the second were on screen while
    // the picture was taken, as far as we know: their notices arrived before the second look.
    std::vector<Seen> meanwhile = readEvents();
    // Every window made or destroyed before the last reading of an owner has been told once its
    // answer came: those told since are read now, and each reading is checked against them.
    readEvents();
    for (auto* list : {&before, &tops, &meanwhile})
        for (Seen& s : *list)
            checkReading(s);
    for (Left& l : left_)
        checkReading(l.window);
    std::erase_if(left_, [&](const Left& l) { return !isOurs(l.window.owner); });
    // One part of the picture for all of them: a window that showed and hid many times during
    // the picture (a notice each time) or is in both looks is painted over once.
    QRegion holes;
    // Wherever a window stood in any look the picture may show it: elsewhere it shows the bare desktop.
    QRegion covered;
    std::vector<xcb_window_t> ours;
    // A window that came and went within the picture, too briefly to tell whose it was, is
    // painted over as well: it may have been ours.
    for (const auto* list : {&before, &tops, &meanwhile})
        for (const Seen& s : *list) {
            const QRect place = s.top.outer.intersected(rect_);
            covered += place;
            if (isOurs(s.owner)) {
                ours.push_back(s.top.frame);
                holes += place;
            }
        }
    for (const Left& l : left_) {
        holes += l.place;
        covered += l.place;
    }
    forgetDestroyed();
    desktop_.keep(image, (QRegion(rect_) - covered).translated(-rect_.topLeft()));
    handOnDrawing(); // drawn since the look before the picture: perhaps after it
    if (holes.isEmpty() || !ensureRedirected()) return;
    const auto isOurWindow = [&](xcb_window_t w) {
        return std::find(ours.begin(), ours.end(), w) != ours.end();
    };
    for (const QRect& hole : holes) {
        // Redraw the hole from the desktop and the other windows, bottom to top.
        drawDesktop(image, hole);
        for (const Seen& s : tops) {
            if (isOurWindow(s.top.frame)) continue;
            const QRect part = s.top.outer.intersected(hole);
            if (!part.isEmpty()) drawWindowPart(image, s.top, part);
        }
    }
}

void X11ScreenCapture::handOnDrawing() {
    // Without damage reports any part of the screen may have been drawn.
    desktop_.redrawn(drawing_ != 0 ? std::exchange(drawn_, QRegion()) : QRegion(QRect(QPoint(), grabSize_)));
}

void X11ScreenCapture::drawDesktop(QImage& image, const QRect& part) {
    const QRect local = part.translated(-rect_.topLeft());
    const QRegion missing = QRegion(local) - desktop_.seen() - backgroundRead_;
    if (!missing.isEmpty()) readBackground(missing);
    desktop_.paint(image, local, background_);
}

void X11ScreenCapture::readBackground(const QRegion& missing) {
    const QRect local = missing.boundingRect();
    backgroundRead_ += local;
    if (background_.image.isNull()) background_.image = QImage(grabSize_, QImage::Format_RGB32);
    const QRect part = local.translated(rect_.topLeft());
    // A compositing manager draws the bare desktop from the published picture (the root's own
    // background does not show); without one the server draws the root's background.
    if (compositing_ ? readPublishedBackground(part) : readRootBackground(part)) background_.known += local;
}

bool X11ScreenCapture::readRootBackground(const QRect& part) {
    // A window whose background is its parent's, beneath all others where ours stand: it shows
    // the root's own background (a colour, or a picture tiled from the root's origin), so the
    // screen looks as before, and its picture is read from its pixmap (the windows are redirected).
    xcb_connection_t* c = c_.get();
    const xcb_window_t probe = xcb_generate_id(c);
    probes_.push_back(probe);
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_PARENT_RELATIVE, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen_->root, std::int16_t(part.x()),
                      std::int16_t(part.y()), std::uint16_t(part.width()), std::uint16_t(part.height()), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT, values);
    const std::uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(c, probe, XCB_CONFIG_WINDOW_STACK_MODE, &below);
    xcb_map_window(c, probe);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_composite_name_window_pixmap(c, probe, pixmap);
    Reply<xcb_get_image_reply_t> r{
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, 0,
                                          std::uint16_t(part.width()), std::uint16_t(part.height()), ~0u),
                            nullptr)};
    xcb_free_pixmap(c, pixmap);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    if (!r) return false;
    const int bytes = xcb_get_image_data_length(r.p);
    if (bytes < part.width() * part.height() * 4) return false;
    const std::uint8_t* src = xcb_get_image_data(r.p);
    const int stride = bytes / part.height();
    const QPoint at = part.topLeft() - rect_.topLeft();
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(background_.image.scanLine(at.y() + y) + at.x() * 4, src + std::size_t(y) * stride,
                    std::size_t(part.width()) * 4);
    return true;
}

bool X11ScreenCapture::readPublishedBackground(const QRect& part) {
    xcb_connection_t* c = c_.get();
    // The background picture the desktop published; without one the bare desktop stays black.
    std::vector<std::uint32_t> ids = cardinals(c, screen_->root, rootPicture_, XCB_ATOM_PIXMAP);
    if (ids.empty()) ids = cardinals(c, screen_->root, rootPictureOld_, XCB_ATOM_PIXMAP);
    if (ids.empty() || ids.front() == 0) return false;
    const xcb_pixmap_t pixmap = ids.front();
    Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr)};
    if (!g || (g->depth != 24 && g->depth != 32)) return false;
    // The picture is tiled from the root's origin, as the root shows it.
    const int pw = g->width, ph = g->height;
    if (pw <= 0 || ph <= 0) return false;
    for (int ty = part.top() / ph * ph; ty <= part.bottom(); ty += ph) {
        for (int tx = part.left() / pw * pw; tx <= part.right(); tx += pw) {
            const QRect tile = QRect(tx, ty, pw, ph).intersected(part);
            if (tile.isEmpty()) continue;
            Reply<xcb_get_image_reply_t> r{xcb_get_image_reply(
                c,
                xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, std::int16_t(tile.x() - tx),
                              std::int16_t(tile.y() - ty), std::uint16_t(tile.width()),
                              std::uint16_t(tile.height()), ~0u),
                nullptr)};
            if (!r) return false;
            const int bytes = xcb_get_image_data_length(r.p);
            if (bytes < tile.width() * tile.height() * 4) return false;
            const std::uint8_t* src = xcb_get_image_data(r.p);
            const int stride = bytes / tile.height();
            const QPoint at = tile.topLeft() - rect_.topLeft();
            for (int y = 0; y < tile.height(); ++y)
                std::memcpy(background_.image.scanLine(at.y() + y) + at.x() * 4,
                            src + std::size_t(y) * stride, std::size_t(tile.width()) * 4);
        }
    }
    return true;
}

void X11ScreenCapture::drawWindowPart(QImage& image, const TopLevel& top, const QRect& part) {
    xcb_connection_t* c = c_.get();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_composite_name_window_pixmap(c, top.frame, pixmap);
    const QPoint inWindow = part.topLeft() - top.outer.topLeft();
    Reply<xcb_get_image_reply_t> r{
        xcb_get_image_reply(c,
                            xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, std::int16_t(inWindow.x()),
                                          std::int16_t(inWindow.y()), std::uint16_t(part.width()),
                                          std::uint16_t(part.height()), ~0u),
                            nullptr)};
    xcb_free_pixmap(c, pixmap);
    if (!r) return;
    const int bytes = xcb_get_image_data_length(r.p);
    if (bytes < part.width() * part.height() * 4) return;
    const std::uint8_t* src = xcb_get_image_data(r.p);
    const int stride = bytes / part.height();
    const QPoint at = part.topLeft() - rect_.topLeft();
    for (int y = 0; y < part.height(); ++y)
        std::memcpy(image.scanLine(at.y() + y) + at.x() * 4, src + std::size_t(y) * stride,
                    std::size_t(part.width()) * 4);
}

} // namespace

core::Expected<std::unique_ptr<ScreenCapture>, QString>
openX11ScreenCapture(const ScreenCaptureRequest& request) {
    auto capture = std::make_unique<X11ScreenCapture>();
    auto r = capture->open(request);
    if (!r) return core::unexpected(r.error());
    return std::unique_ptr<ScreenCapture>(std::move(capture));
}

} // namespace zavoro::platform::x11
