/*
 * Turns a geometry path into indented text for reading by eye: the raw arrays of each subpath
 * first, then the path's text form. The raw lines apply no validity check, while serialise()
 * leaves out segments it cannot write, so a broken segment shows in the first part and is absent
 * from the last. Nothing in the path is changed.
 */
#include "TarvoCore/geometry/GeometryPathDebug.hpp"

#include "TarvoCore/math/VectorText.hpp"

namespace TarvoCore::Graphics::Utility {

namespace {

void tabs(std::string& text, std::uint64_t count) {
    text.append(static_cast<std::size_t>(count), '\t');
}

} // namespace

std::string bezierPathDebug(Data::GeometryPath const& path, std::string_view name, std::uint64_t indent) {
    std::string text;
    tabs(text, indent);
    text += name;
    text += '\n';
    for (Data::GeometrySubpath const& s : path.subpaths) {
        tabs(text, indent + 1);
        text += "subpath:\n";

        tabs(text, indent + 2);
        text += "attributes: ";
        // Each array is walked by its own length, so a subpath whose arrays disagree in size is
        // still dumped without reading past an end.
        for (std::size_t i = 0; i < s.attributes.size(); ++i) {
            if (i > 0) {
                text += ", ";
            }
            Data::GeometryVertexAttribute const a = s.attributes[i];
            // Every vertex gives four characters, so a flag is known by its place: "v-x-" is
            // visible and a vertex, neither selected nor an endpoint.
            text += a.isVisible() ? 'v' : '-';
            text += a.isSelected() ? 's' : '-';
            text += a.isVertex() ? 'x' : '-';
            text += a.isEndpoint() ? 'e' : '-';
        }
        text += '\n';

        tabs(text, indent + 2);
        text += "\tflags: v = visible, s = selected, x = vertex, e = endpoint, c = curve\n";

        tabs(text, indent + 2);
        text += "vertices: ";
        for (std::size_t i = 0; i < s.vertices.size(); ++i) {
            if (i > 0) {
                text += ", ";
            }
            text += Foundation::String::toString(s.vertices[i], " ");
        }
        text += '\n';

        tabs(text, indent + 2);
        text += "segments: ";
        for (std::size_t i = 0; i < s.segments.size(); ++i) {
            if (i > 0) {
                text += ", ";
            }
            text += std::to_string(s.segments[i].begin);
            text += ' ';
            text += std::to_string(s.segments[i].end);
        }
        text += '\n';

        tabs(text, indent + 2);
        text += "commands: ";
        text.append(s.commands.begin(), s.commands.end());
        text += '\n';
    }
    tabs(text, indent + 1);
    text += "serialised: ";
    text += path.serialise();
    text += '\n';
    return text;
}

} // namespace TarvoCore::Graphics::Utility
