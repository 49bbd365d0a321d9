#pragma once

// Every backend-neutral GPU record: include this where many are needed.

#include "TarvoCore/gpu/common/BufferDescriptor.hpp"
#include "TarvoCore/gpu/common/CaptureDescriptor.hpp"
#include "TarvoCore/gpu/common/CommandDescriptors.hpp"
#include "TarvoCore/gpu/common/DeviceBackend.hpp"
#include "TarvoCore/gpu/common/DispatchType.hpp"
#include "TarvoCore/gpu/common/FunctionDescriptor.hpp"
#include "TarvoCore/gpu/common/PipelineDescriptors.hpp"
#include "TarvoCore/gpu/common/PixelFormat.hpp"
#include "TarvoCore/gpu/common/RenderPassDescriptor.hpp"
#include "TarvoCore/gpu/common/RenderPipelineColorAttachmentDescriptor.hpp"
#include "TarvoCore/gpu/common/SamplerDescriptor.hpp"
#include "TarvoCore/gpu/common/TextureDescriptor.hpp"
#include "TarvoCore/gpu/common/TextureEnumerations.hpp"
