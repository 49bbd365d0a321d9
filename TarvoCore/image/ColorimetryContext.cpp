/*
 * Keeps one Little CMS context for the whole process and sets it up on first use. sharedContext
 * locks the owner and calls makeContext if there is no context yet; that installs the error
 * logger, the parametric curve plugin and a plugin pair for a profile tag holding one 32-bit
 * number. From then on Little CMS calls back into the functions here, with curve evaluation handed
 * on to Curve::evaluate.
 */
#include "TarvoCore/image/ColorimetryContext.hpp"

#include "TarvoCore/foundation/Debug.hpp"
#include "TarvoCore/foundation/Logging.hpp"
#include "TarvoCore/image/ColorimetryCurve.hpp"

#include <lcms2_plugin.h>

#include <cstring>
#include <mutex>
#include <string>

namespace TarvoCore::Foundation::Colorimetry {

namespace Detail {

namespace {

// Only logs: the failing Little CMS call still reports through its own return value.
void logErrorHandler(cmsContext, cmsUInt32Number code, const char* text)
{
    Debug::Error(TARVO_DEBUG_ERROR, text != nullptr ? text : "", " (error code: ", static_cast<unsigned long>(code),
                 ")\n");
}

// Returning null tells Little CMS that the tag could not be read, so count is set only once the
// value is stored. The block comes from the handler's context and is released with that same
// context in freeProfileNameTagCallback.
void* readProfileNameTagsCallback(cmsTagTypeHandler* self, cmsIOHANDLER* io, cmsUInt32Number* count,
                                  cmsUInt32Number /*tagSize*/)
{
    cmsUInt32Number value = 0;
    if (!_cmsReadUInt32Number(io, &value))
        return nullptr;
    auto* stored = static_cast<cmsUInt32Number*>(_cmsMalloc(self->ContextID, sizeof(cmsUInt32Number)));
    if (stored == nullptr)
        return nullptr;
    *stored = value;
    *count = 1;
    return stored;
}

cmsBool writeProfileNameTagsCallback(cmsTagTypeHandler*, cmsIOHANDLER* io, void* data, cmsUInt32Number)
{
    // Little CMS writes the number big-endian, so 0x01020304 becomes the bytes 01 02 03 04. One
    // element is written, matching the ElemCount of 1 in the tag descriptor.
    return _cmsWriteUInt32Number(io, *static_cast<const cmsUInt32Number*>(data));
}

void* duplicateProfileNameTagsCallback(cmsTagTypeHandler* self, const void* data, cmsUInt32Number count)
{
    return _cmsDupMem(self->ContextID, data, count * sizeof(cmsUInt32Number));
}

void freeProfileNameTagCallback(cmsTagTypeHandler* self, void* data)
{
    _cmsFree(self->ContextID, data);
}

// Little CMS passes a negative type to ask for the inverse of a curve, so the type goes on with
// its sign.
cmsFloat64Number evaluatorCallback(cmsInt32Number type, const cmsFloat64Number parameters[], cmsFloat64Number x)
{
    return parametricCurveEvaluatorCallback(type, parameters, x);
}

// Little CMS refuses a plugin that expects a higher version than the library's own, so raising
// this number raises the oldest usable library.
constexpr cmsUInt32Number kPluginVersion = 2060;

cmsPluginParametricCurves& pluginParametricCurves()
{
    static cmsPluginParametricCurves plugin = [] {
        cmsPluginParametricCurves p{};
        p.base.Magic = cmsPluginMagicNumber;
        p.base.ExpectedVersion = kPluginVersion;
        p.base.Type = cmsPluginParametricCurveSig;
        p.base.Next = nullptr;
        // The two arrays run in parallel: index 3 says that type 4 takes 5 parameters, index 8
        // that type 108 takes 1. A new type needs an entry in both, and a higher nFunctions and
        // loop bound.
        const cmsUInt32Number types[] = {1, 2, 3, 4, 5, 6, 7, 8, 108};
        const cmsUInt32Number counts[] = {1, 3, 4, 5, 7, 4, 5, 5, 1};
        p.nFunctions = 9;
        for (int i = 0; i < 9; ++i) {
            p.FunctionTypes[i] = types[i];
            p.ParameterCount[i] = counts[i];
        }
        p.Evaluator = evaluatorCallback;
        return p;
    }();
    return plugin;
}

struct ProfileNamePlugins {
    cmsPluginTagType pluginTagType{};
    cmsPluginTag pluginTag{};
};

ProfileNamePlugins& pluginProfileNameTag()
{
    static ProfileNamePlugins plugins = [] {
        ProfileNamePlugins p{};
        p.pluginTag.base.Magic = cmsPluginMagicNumber;
        p.pluginTag.base.ExpectedVersion = kPluginVersion;
        p.pluginTag.base.Type = cmsPluginTagSig;
        p.pluginTag.base.Next = nullptr;
        p.pluginTag.Signature = kProfileNameTag;
        p.pluginTag.Descriptor.ElemCount = 1;
        p.pluginTag.Descriptor.nSupportedTypes = 1;
        // The tag and its type share one signature; this entry is what leads from the tag to the
        // handler registered below.
        p.pluginTag.Descriptor.SupportedTypes[0] = static_cast<cmsTagTypeSignature>(kProfileNameTag);
        // Without a DecideType function, Little CMS writes the tag with the first supported type.
        p.pluginTag.Descriptor.DecideType = nullptr;

        p.pluginTagType.base.Magic = cmsPluginMagicNumber;
        p.pluginTagType.base.ExpectedVersion = kPluginVersion;
        p.pluginTagType.base.Type = cmsPluginTagTypeSig;
        p.pluginTagType.base.Next = nullptr; // chained below, once the record has its address
        p.pluginTagType.Handler.Signature = static_cast<cmsTagTypeSignature>(kProfileNameTag);
        p.pluginTagType.Handler.ReadPtr = readProfileNameTagsCallback;
        p.pluginTagType.Handler.WritePtr = writeProfileNameTagsCallback;
        p.pluginTagType.Handler.DupPtr = duplicateProfileNameTagsCallback;
        p.pluginTagType.Handler.FreePtr = freeProfileNameTagCallback;
        return p;
    }();
    // Linked here because inside the initialiser the records still belong to the local p, whose
    // address need not be the final one. Registering pluginTagType then registers pluginTag too.
    plugins.pluginTagType.base.Next = &plugins.pluginTag.base;
    return plugins;
}

struct ContextOwner {
    std::mutex mutex;
    cmsContext context = nullptr;
};

// Never destroyed, so the context is never deleted: pool workers may still
// close profiles and transforms made in it while the process exits, and a
// context being deleted first drops its plugins (a profile closed then
// keeps its lock, and one with a profile-name tag reads freed handlers).
ContextOwner& owner()
{
    static auto* const instance = new ContextOwner;
    return *instance;
}

} // namespace

double parametricCurveEvaluatorCallback(int type, const double parameters[], double x)
{
    return Curve::evaluate(type, parameters, x);
}

cmsContext makeContext()
{
    cmsContext context = cmsCreateContext(nullptr, nullptr);
    if (context == nullptr)
        throw Debug::Exception(TARVO_DEBUG_CRITICAL, "Failed to create a colorimetry context.\n");
    // Set before the plugins, so that a refused plugin is already reported through the logger.
    cmsSetLogErrorHandlerTHR(context, logErrorHandler);
    cmsPluginTHR(context, &pluginParametricCurves());
    cmsPluginTHR(context, &pluginProfileNameTag().pluginTagType);
    // Alarm codes mark out-of-gamut colours in gamut-checking transforms; 0x8000 is 32768 of
    // 65535, about half, in each channel.
    cmsUInt16Number alarm[cmsMAXCHANNELS];
    for (auto& code : alarm)
        code = 0x8000;
    cmsSetAlarmCodesTHR(context, alarm);
    return context;
}

} // namespace Detail

cmsContext sharedContext()
{
    // Made on first use; a failed attempt leaves the owner empty so that the
    // next caller tries again (which a plain function-local static would not).
    auto& owner = Detail::owner();
    // Held across both the test and the creation, so that threads arriving together get the same
    // context.
    std::lock_guard lock(owner.mutex);
    if (owner.context == nullptr)
        owner.context = Detail::makeContext();
    return owner.context;
}

} // namespace TarvoCore::Foundation::Colorimetry
