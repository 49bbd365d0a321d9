// The file form of build groups, tasks, outputs, export and format options.
// Everything goes through the generic record rules; a format read from the
// file starts without dithering, so a file that names none gets none.

#include "TarvoCore/file/RecordFormat.hpp"

namespace TarvoCore::Action::File::Tarvo::Detail {

void prepareForReading(Data::BuildFormatPNG& format) noexcept { format.ditherFilter = Enum::ColorDither::Unspecified; }
void prepareForReading(Data::BuildFormatJPEG& format) noexcept { format.ditherFilter = Enum::ColorDither::Unspecified; }
void prepareForReading(Data::BuildFormatTGA& format) noexcept { format.ditherFilter = Enum::ColorDither::Unspecified; }
void prepareForReading(Data::BuildFormatWebP& format) noexcept { format.ditherFilter = Enum::ColorDither::Unspecified; }

} // namespace TarvoCore::Action::File::Tarvo::Detail
