// The canvas facade's navigation, zoom and divider calls: each logs its
// line and posts the controller member.

#include "TarvoCore/action/Canvas.hpp"

namespace TarvoCore::Action {

// The calls that take only a completion, logged by their name.
#define TARVO_DEFINE(name)                                                   \
    void Canvas::name(const NavigationCompletion& completion) const {       \
        impl->logger.debug(#name);                                           \
        command(&Controller::name, completion);                              \
    }
// The preprocessor uses one name three ways: as the facade method, as the logged text through
// #name, and as the controller member. navigationInfo thus becomes Canvas::navigationInfo, which
// logs "navigationInfo" and posts &Controller::navigationInfo. A name added here must exist with
// the same spelling in both classes. The lines take no semicolon because each expands to a whole
// function definition.
TARVO_DEFINE(navigationInfo)
TARVO_DEFINE(resetNavigation)
TARVO_DEFINE(centerDocument)
TARVO_DEFINE(containDocument)
TARVO_DEFINE(fitDocument)
TARVO_DEFINE(fitDocumentWidth)
TARVO_DEFINE(fitDocumentHeight)
#undef TARVO_DEFINE

// The calls that take a point and a completion: (name, logged argument).
#define TARVO_DEFINE(name, argument)                                                          \
    void Canvas::name(const Vector3& argument, const NavigationCompletion& completion) const { \
        impl->logger.debug(#name, " " #argument "=", argument);                                \
        command(&Controller::name, argument, completion);                                      \
    }
TARVO_DEFINE(panDocumentTo, location)
TARVO_DEFINE(panDocumentDelta, delta)
TARVO_DEFINE(panViewTo, location)
TARVO_DEFINE(panViewDelta, delta)
TARVO_DEFINE(navigationInteractionPanViewTo, location)
#undef TARVO_DEFINE

// The commands at a view point.
#define TARVO_DEFINE(name)                                            \
    void Canvas::name(const Vector3& location) const {                \
        impl->logger.debug(#name, " location=", location);            \
        command(&Controller::name, location);                         \
    }
TARVO_DEFINE(navigationInteractionBegin)
TARVO_DEFINE(dividerInteractionBegin)
TARVO_DEFINE(dividerInteractionMove)
#undef TARVO_DEFINE

void Canvas::navigationInteractionEnd() const {
    // Written out in full because the macros above each supply a location or a completion, and
    // this call has neither. The controller therefore gets no final point from it.
    impl->logger.debug("navigationInteractionEnd");
    command(&Controller::navigationInteractionEnd);
}

// Carries no point either, so the last position the facade hands over for a divider drag comes
// from dividerInteractionBegin or the latest dividerInteractionMove.
void Canvas::dividerInteractionEnd() const {
    impl->logger.debug("dividerInteractionEnd");
    command(&Controller::dividerInteractionEnd);
}

// The zoom steps about an optional view point.
#define TARVO_DEFINE(name)                                                                                  \
    void Canvas::name(const std::optional<Vector3>& location, const NavigationCompletion& completion) const { \
        impl->logger.debug(#name, " location=", location);                                                   \
        command(&Controller::name, location, completion);                                                    \
    }
// An empty location is passed on as an empty optional; the facade substitutes no default point, so
// choosing one is left to the controller.
TARVO_DEFINE(zoomViewIn)
TARVO_DEFINE(zoomViewOut)
TARVO_DEFINE(zoomViewNearest)
#undef TARVO_DEFINE

void Canvas::zoomViewTo(const std::optional<Vector3>& location, double scale,
                        const NavigationCompletion& completion) const {
    // The scale is neither clamped nor checked here, so zero or a negative number reaches the
    // controller as given.
    impl->logger.debug("zoomViewTo", " location=", location, " scale=", scale);
    command(&Controller::zoomViewTo, location, scale, completion);
}

// Has the same parameter types as zoomViewTo but passes a delta instead of a scale. The logged
// name and the posted member are typed by hand here, so they must be kept in step when either is
// renamed.
void Canvas::zoomViewDelta(const std::optional<Vector3>& location, double delta,
                           const NavigationCompletion& completion) const {
    impl->logger.debug("zoomViewDelta", " location=", location, " delta=", delta);
    command(&Controller::zoomViewDelta, location, delta, completion);
}

} // namespace TarvoCore::Action
