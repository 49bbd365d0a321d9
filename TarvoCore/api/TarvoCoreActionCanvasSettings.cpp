// The client canvas's view, overlay and snapping settings: one queued-query
// getter and one queued-command setter per row of the canvas's settings
// tables, converted by TarvoCoreCanvasSetting.

#include "TarvoCore/api/TarvoCoreActionCanvasSettings.hpp"

#include "TarvoCore/api/TarvoCoreActionCanvas.hpp"

#include <utility>

// One row gives both methods: guideColor becomes guideColorWithCompletion plus its setter. The
// client type and the conversions are derived from the facade getter's return type, so changing
// that type changes both signatures together. The getter hands its future, a converter and the
// completion to the await helper; the setter converts before its call and reports nothing back.
#define TARVO_DEFINE_PAIR(name, setter)                                                                        \
    void TarvoCoreActionCanvas::name##WithCompletion(                                                          \
        std::function<void(TarvoCoreCanvasSettingOf<&TarvoCore::Action::Canvas::name>)> completion)            \
    {                                                                                                          \
        using Traits = TarvoCoreCanvasSettingTraits<&TarvoCore::Action::Canvas::name>;                         \
        const auto canvas = impl();                                                                            \
        requireCompletion(completion);                                                                         \
        TarvoCoreAwaitWithCompletion(                                                                          \
            canvas->name(), [](const auto& value) { return Traits::toClient(value); }, std::move(completion)); \
    }                                                                                                          \
    void TarvoCoreActionCanvas::setter(const TarvoCoreCanvasSettingOf<&TarvoCore::Action::Canvas::name>& value) \
    {                                                                                                          \
        using Traits = TarvoCoreCanvasSettingTraits<&TarvoCore::Action::Canvas::name>;                         \
        const auto canvas = impl();                                                                            \
        canvas->setter(Traits::toCore(value));                                                                 \
    }
// Adapts the wider rows of the canvas's tables: the type and parameter columns and any trailing
// ones are dropped, because the pair macro finds its types from the getter.
#define TARVO_DEFINE_ROW(type, param, name, setter, ...) TARVO_DEFINE_PAIR(name, setter)
// The first two tables need the adapter; the third already has two columns and takes the pair
// macro directly. A setting listed in two tables would be defined twice and fail to compile.
TARVO_CANVAS_DRAWN_SETTINGS(TARVO_DEFINE_ROW)
TARVO_CANVAS_SNAPPING_SWITCHES(TARVO_DEFINE_ROW)
TARVO_CLIENT_CANVAS_OWN_SETTINGS(TARVO_DEFINE_PAIR)
#undef TARVO_DEFINE_ROW
#undef TARVO_DEFINE_PAIR
