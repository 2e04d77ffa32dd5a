// The screen source of wlroots compositors (sway, Hyprland, river, labwc, Wayfire): they
// copy an output's next frame into a shared-memory buffer of ours on request, with the
// cursor or without, and tell each output's place in the layout through xdg-output.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/DesktopLayout.h"
#include "platform/ScreencopyPixels.h"
#include "platform/SwayIpc.h"
#include "platform/SwayTree.h"
#include "platform/WaylandConnection.h"
#include "platform/WaylandShmBuffer.h"
#include "platform/WaylandSources.h"
#include "wlr-screencopy-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace glimmo {
namespace {

using namespace std::chrono_literals;

// Limit for each registry or output roundtrip and for the focused-output IPC request.
constexpr auto AnswerLimit = 2000ms;
// A compositor copies a frame when it next draws the output; an idle one draws at once.
constexpr auto FrameLimit = 5000ms;

// Used when the frame wait times out and the display reports no protocol error.
const char* const NoAnswerReason =
    "コンポジター (wlroots の画面コピー) が時間内に画面を渡しませんでした。";
// Used when the wait ends with an error set on the display connection.
const char* const BrokenReason =
    "コンポジター (wlroots の画面コピー) との接続が切れました。Glimmo を起動し直してください。";
// Used when any requested frame reports failed.
const char* const RefusedReason =
    "コンポジター (wlroots の画面コピー) が画面のコピーを断りました。";

using TRegistry = TWaylandProxy<wl_registry, wl_registry_destroy>;
using TShm = TWaylandProxy<wl_shm, wl_shm_destroy>;
using TXdgOutputManager = TWaylandProxy<zxdg_output_manager_v1, zxdg_output_manager_v1_destroy>;
using TScreencopyManager =
    TWaylandProxy<zwlr_screencopy_manager_v1, zwlr_screencopy_manager_v1_destroy>;
using TScreencopyFrame = TWaylandProxy<zwlr_screencopy_frame_v1, zwlr_screencopy_frame_v1_destroy>;

// One wl_output with what the compositor said about it.
struct TWlrOutput {
    // The registry name of this wl_output; GlobalRemove matches it to drop the output.
    uint32_t Global = 0;
    TWaylandProxy<wl_output, wl_output_destroy> Output;
    // Stays empty until the xdg-output manager has been bound; see ListenXdg.
    TWaylandProxy<zxdg_output_v1, zxdg_output_v1_destroy> Xdg;
    std::string Name;
    TLogicalRect Logical;  // from xdg-output
    // Set by either logical event, so Layout prefers xdg-output over wl_output geometry once
    // anything arrives from it.
    bool HasLogical = false;
    int GeometryX = 0, GeometryY = 0, ModeWidth = 0, ModeHeight = 0, Scale = 1;
    int32_t Transform = WL_OUTPUT_TRANSFORM_NORMAL;

    // Wayland transforms count quarter turns 0 to 3, and 4 to 7 add a flip, so odd values are the
    // sideways ones.
    bool Sideways() const { return Transform % 2 == 1; }  // 90 and 270, flipped or not
    // The frame's width and height as shown on the screen.
    int ShownWidth() const { return Sideways() ? ModeHeight : ModeWidth; }
    int ShownHeight() const { return Sideways() ? ModeWidth : ModeHeight; }

    // Without xdg-output, for example a 3840x2160 mode at scale 2 turned 90 degrees shows as
    // 2160x3840 and lays out as 1080x1920 at the geometry position. A scale of zero or less is
    // treated as 1.
    TLogicalRect Layout() const {
        if (HasLogical) return Logical;
        const int scale = std::max(Scale, 1);
        return {GeometryX, GeometryY, ShownWidth() / scale, ShownHeight() / scale};
    }
    // Compares the shown device width with the layout width; Placed combines these per-output
    // values into one desktop scale.
    double PixelScale() const { return OutputScale(ShownWidth(), Layout().Width); }
};

// Each callback's data is the TWlrOutput that AddOutput registered.
const wl_output_listener OutputListener{
    .geometry =
        [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
           const char*, int32_t transform) {
            auto* output = static_cast<TWlrOutput*>(data);
            output->GeometryX = x;
            output->GeometryY = y;
            output->Transform = transform;
        },
    .mode =
        [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
            // Outputs also announce modes that are not in use; only the current one sets the size.
            if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
            static_cast<TWlrOutput*>(data)->ModeWidth = width;
            static_cast<TWlrOutput*>(data)->ModeHeight = height;
        },
    .done = [](void*, wl_output*) {},
    .scale = [](void* data, wl_output*,
                int32_t scale) { static_cast<TWlrOutput*>(data)->Scale = scale; },
    .name =
        [](void* data, wl_output*, const char* name) {
            auto* output = static_cast<TWlrOutput*>(data);
            // The wl_output name fills only an empty name, while xdg-output's name always
            // overwrites it, so the xdg-output name wins in either arrival order.
            if (output->Name.empty()) output->Name = name;
        },
    .description = [](void*, wl_output*, const char*) {},
};

const zxdg_output_v1_listener XdgOutputListener{
    .logical_position =
        [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
            auto* output = static_cast<TWlrOutput*>(data);
            output->Logical.X = x;
            output->Logical.Y = y;
            output->HasLogical = true;
        },
    .logical_size =
        [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
            auto* output = static_cast<TWlrOutput*>(data);
            output->Logical.Width = width;
            output->Logical.Height = height;
            output->HasLogical = true;
        },
    .done = [](void*, zxdg_output_v1*) {},
    .name = [](void* data, zxdg_output_v1*,
               const char* name) { static_cast<TWlrOutput*>(data)->Name = name; },
    .description = [](void*, zxdg_output_v1*, const char*) {},
};

// One output's frame on its way: what the compositor offers, then whether it arrived.
// Output is not used once events are dispatched: the output may go away meanwhile.
struct TFrameRequest {
    // Points into outputs_, which GlobalRemove may erase during dispatch; hence Place and
    // Transform are copied before events run.
    TWlrOutput* Output = nullptr;
    TRect Place;
    int Transform = WL_OUTPUT_TRANSFORM_NORMAL;
    TScreencopyFrame Frame;
    uint32_t Format = 0;
    int Width = 0, Height = 0, Stride = 0;
    uint32_t Flags = 0;
    // Offered after the buffer event; Ready or Failed end the copy. Failed also satisfies either
    // wait in WaitFor.
    bool Offered = false, Ready = false, Failed = false;
    // Created only after the offer, sized to what the compositor asked for.
    std::unique_ptr<TShmBuffer> Buffer;
};

const zwlr_screencopy_frame_v1_listener FrameListener{
    .buffer =
        [](void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width, uint32_t height,
           uint32_t stride) {
            auto* request = static_cast<TFrameRequest*>(data);
            request->Format = format;
            // Clamped to INT32_MAX so that the unsigned protocol values fit the int fields without
            // wrapping negative.
            request->Width = static_cast<int>(std::min<uint32_t>(width, INT32_MAX));
            request->Height = static_cast<int>(std::min<uint32_t>(height, INT32_MAX));
            request->Stride = static_cast<int>(std::min<uint32_t>(stride, INT32_MAX));
            request->Offered = true;
        },
    .flags = [](void* data, zwlr_screencopy_frame_v1*,
                uint32_t flags) { static_cast<TFrameRequest*>(data)->Flags = flags; },
    .ready = [](void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t,
                uint32_t) { static_cast<TFrameRequest*>(data)->Ready = true; },
    .failed = [](void* data,
                 zwlr_screencopy_frame_v1*) { static_cast<TFrameRequest*>(data)->Failed = true; },
    .damage = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {},
    .linux_dmabuf = [](void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {},
    .buffer_done = [](void*, zwlr_screencopy_frame_v1*) {},
};

class TWlrScreencopy : public TScreenSource {
  public:
    explicit TWlrScreencopy(TWaylandDisplay display) : display_(std::move(display)) {}

    // Whether the compositor offers screencopy and at least one output.
    bool Start();

    std::string Name() const override { return "wlroots screencopy"; }
    std::vector<TOutput> Outputs() override;
    std::unique_ptr<TBitmap> Grab(const TRect& area, bool withCursor) override;
    // The compositor paints the cursor itself when capture_output is asked for the overlay cursor.
    bool DrawsCursor() const override { return true; }

    // The registry's announcements.
    static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version);
    static void GlobalRemove(void* data, wl_registry* registry, uint32_t name);

  private:
    struct TPlaced {
        TWlrOutput* Output;
        TRect Place;
    };

    void AddOutput(uint32_t global, uint32_t version);
    void ListenXdg(TWlrOutput& output);
    std::vector<TPlaced> Placed();
    // One wait serves both phases: the member pointer picks Offered or Ready as the state each
    // request must reach.
    void WaitFor(std::vector<TFrameRequest>& requests, bool TFrameRequest::*state);

    // Declared first: destroyed last, after every proxy of the connection.
    TWaylandDisplay display_;
    // These proxies are declared after display_, so they are destroyed before it.
    TRegistry registry_;
    TShm shm_;
    TXdgOutputManager xdgOutputs_;
    TScreencopyManager screencopy_;
    // Held through unique_ptr so each output's address, given to its listeners as data, survives
    // vector growth and erasure of others.
    std::vector<std::unique_ptr<TWlrOutput>> outputs_;
};

const wl_registry_listener RegistryListener{&TWlrScreencopy::Global, &TWlrScreencopy::GlobalRemove};

void TWlrScreencopy::Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t version) {
    auto* self = static_cast<TWlrScreencopy*>(data);
    const std::string_view which = interface;
    if (which == wl_shm_interface.name) {
        self->shm_.reset(
            static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1)));
    } else if (which == wl_output_interface.name) {
        self->AddOutput(name, version);
    } else if (which == zxdg_output_manager_v1_interface.name) {
        self->xdgOutputs_.reset(static_cast<zxdg_output_manager_v1*>(wl_registry_bind(
            registry, name, &zxdg_output_manager_v1_interface, std::min<uint32_t>(version, 3))));
        for (auto& output : self->outputs_) self->ListenXdg(*output);
    } else if (which == zwlr_screencopy_manager_v1_interface.name) {
        self->screencopy_.reset(static_cast<zwlr_screencopy_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1)));
    }
}

void TWlrScreencopy::GlobalRemove(void* data, wl_registry*, uint32_t name) {
    auto& outputs = static_cast<TWlrScreencopy*>(data)->outputs_;
    // Erasing destroys the output's proxies; the last known layout loses this output.
    std::erase_if(outputs, [name](const auto& output) { return output->Global == name; });
}

void TWlrScreencopy::AddOutput(uint32_t global, uint32_t version) {
    auto output = std::make_unique<TWlrOutput>();
    output->Global = global;
    output->Output.reset(static_cast<wl_output*>(wl_registry_bind(
        registry_.get(), global, &wl_output_interface, std::min<uint32_t>(version, 4))));
    wl_output_add_listener(output->Output.get(), &OutputListener, output.get());
    ListenXdg(*output);
    outputs_.push_back(std::move(output));
}

void TWlrScreencopy::ListenXdg(TWlrOutput& output) {
    // Does nothing before the manager is bound; the Global handler calls this again for every
    // output once it is.
    if (!xdgOutputs_ || output.Xdg) return;
    output.Xdg.reset(zxdg_output_manager_v1_get_xdg_output(xdgOutputs_.get(), output.Output.get()));
    zxdg_output_v1_add_listener(output.Xdg.get(), &XdgOutputListener, &output);
}

bool TWlrScreencopy::Start() {
    registry_.reset(wl_display_get_registry(display_.get()));
    wl_registry_add_listener(registry_.get(), &RegistryListener, this);
    // The first answer lists the globals; the second, what the outputs say about themselves.
    if (!Roundtrip(display_.get(), DeadlineIn(AnswerLimit)) || !screencopy_ || !shm_) return false;
    return Roundtrip(display_.get(), DeadlineIn(AnswerLimit)) && !outputs_.empty();
}

std::vector<TWlrScreencopy::TPlaced> TWlrScreencopy::Placed() {
    // Outputs come and go; a compositor that stopped answering leaves the last known ones.
    Roundtrip(display_.get(), DeadlineIn(AnswerLimit));
    std::vector<double> scales;
    for (const auto& output : outputs_) scales.push_back(output->PixelScale());
    // One scale for the whole desktop, so every output's rectangle is placed in the same
    // device-pixel space.
    const double desktopScale = DesktopScale(scales);
    std::vector<TPlaced> placed;
    for (const auto& output : outputs_)
        placed.push_back({output.get(), OutputDesktopRect(output->Layout(), output->ShownWidth(),
                                                          output->ShownHeight(), desktopScale)});
    return placed;
}

// When the IPC request gets no answer, focused stays empty, no name equals it, and the first
// output becomes primary below.
std::vector<TOutput> TWlrScreencopy::Outputs() {
    std::optional<std::string> focused;
    if (const auto answer = SwayRequest(SwayGetOutputs, AnswerLimit))
        focused = SwayFocusedOutput(*answer);
    std::vector<TOutput> outputs;
    for (const TPlaced& placed : Placed())
        outputs.push_back({placed.Output->Name, placed.Place, placed.Output->Name == focused});
    if (!outputs.empty() && std::none_of(outputs.begin(), outputs.end(),
                                         [](const TOutput& output) { return output.Primary; }))
        outputs.front().Primary = true;
    return outputs;
}

// Dispatches until every request has reached the state or failed, within FrameLimit.
void TWlrScreencopy::WaitFor(std::vector<TFrameRequest>& requests, bool TFrameRequest::*state) {
    const bool answered = DispatchUntil(
        display_.get(),
        [&] {
            return std::all_of(requests.begin(), requests.end(), [&](const TFrameRequest& request) {
                return request.*state || request.Failed;
            });
        },
        DeadlineIn(FrameLimit));
    // A display error means the connection broke; otherwise the compositor was too slow.
    if (!answered)
        throw ECaptureUnavailable(wl_display_get_error(display_.get()) != 0 ? BrokenReason
                                                                            : NoAnswerReason);
    // Checked only after every request has answered, so one refusal fails the whole grab.
    for (const TFrameRequest& request : requests)
        if (request.Failed) throw ECaptureUnavailable(RefusedReason);
}

// A frame that is exactly the area, in the picture's own layout, becomes the picture without
// a copy: 10 ms of a 1280x720 shot on a virtual machine; null for any other frame.
std::unique_ptr<TBitmap> TakeWholeFrame(TFrameRequest& request, const TRect& area) {
    // The stride must equal the bitmap's own, because the shared-memory pixels become the bitmap's
    // storage as they are.
    int stride = 0;
    const size_t bytes = TBitmap::ByteSize(area.Width(), area.Height(), pf32bit, &stride);
    if (request.Place != area || request.Width != area.Width() || request.Height != area.Height() ||
        request.Stride != stride || FrameLayoutOf(request.Format) != TFrameLayout::Bgrx ||
        (request.Flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0 ||
        request.Transform != WL_OUTPUT_TRANSFORM_NORMAL)
        return nullptr;
    // The pixels are taken out of the buffer, so the buffer no longer owns them.
    return std::make_unique<TBitmap>(area.Width(), area.Height(), pf32bit,
                                     TPixelBuffer(request.Buffer->TakePixels(), bytes));
}

std::unique_ptr<TBitmap> TWlrScreencopy::Grab(const TRect& area, bool withCursor) {
    std::vector<TFrameRequest> requests;
    for (const TPlaced& placed : Placed()) {
        // Rectangles are half-open: an output whose right edge equals area.Left does not overlap
        // it and gets no request.
        if (placed.Place.Right <= area.Left || area.Right <= placed.Place.Left ||
            placed.Place.Bottom <= area.Top || area.Bottom <= placed.Place.Top)
            continue;
        TFrameRequest& request = requests.emplace_back();
        request.Output = placed.Output;
        request.Place = placed.Place;
        request.Transform = placed.Output->Transform;
    }
    // All outputs are asked at once: the frames arrive in the time of the slowest.
    for (TFrameRequest& request : requests) {
        request.Frame.reset(zwlr_screencopy_manager_v1_capture_output(
            screencopy_.get(), withCursor ? 1 : 0, request.Output->Output.get()));
        zwlr_screencopy_frame_v1_add_listener(request.Frame.get(), &FrameListener, &request);
    }
    WaitFor(requests, &TFrameRequest::Offered);
    for (TFrameRequest& request : requests) {
        // Checked before any buffer is made, so an unknown format ends the grab before anything is
        // copied.
        if (FrameLayoutOf(request.Format) == TFrameLayout::Unsupported)
            throw ECaptureUnavailable("コンポジターが画面を未対応の形式 (wl_shm " +
                                      std::to_string(request.Format) + ") で渡そうとしました。");
        request.Buffer = std::make_unique<TShmBuffer>(shm_.get(), request.Width, request.Height,
                                                      request.Stride, request.Format);
        zwlr_screencopy_frame_v1_copy(request.Frame.get(), request.Buffer->Buffer());
    }
    WaitFor(requests, &TFrameRequest::Ready);
    // With one output covering exactly the area, the copy below is skipped.
    if (requests.size() == 1)
        if (auto whole = TakeWholeFrame(requests.front(), area)) return whole;
    auto bitmap = std::make_unique<TBitmap>(area.Width(), area.Height(), pf32bit);
    for (const TFrameRequest& request : requests) {
        const TFrame frame{request.Buffer->Data(),
                           request.Width,
                           request.Height,
                           request.Stride,
                           FrameLayoutOf(request.Format),
                           (request.Flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT) != 0,
                           request.Transform};
        // Each frame is turned and flipped as its transform and y-invert flag say, then drawn at
        // its place relative to the area.
        ComposeFrame(frame, request.Place, area, *bitmap);
    }
    return bitmap;
}

}  // namespace

// Null when no Wayland display can be reached or when Start finds no screencopy, shm or outputs.
// The connection moves into the source and closes with it.
std::unique_ptr<TScreenSource> ProbeWlrScreencopy() {
    TWaylandDisplay display(wl_display_connect(nullptr));
    if (!display) return nullptr;
    auto source = std::make_unique<TWlrScreencopy>(std::move(display));
    if (!source->Start()) return nullptr;
    return source;
}

}  // namespace glimmo
