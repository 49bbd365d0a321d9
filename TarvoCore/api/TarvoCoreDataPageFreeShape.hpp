#pragma once
// The free-form shapes of page layers: a text box whose text is bytes in a
// media type, and a vector path, viewed live.
//
//   auto box = TarvoCoreDataPageTextShape::init();       // no media type, empty text, zero padding
//   box->setMediaType(TarvoCoreEnumMediaTypeUTF8);
//   box->setText(bytes);                                 // copied in as given, never checked
//   box->padding()->setTop(margin);                      // the same edge object on every read
//   auto outline = TarvoCoreDataPagePathShape::init();   // an empty path
//   outline->path()->setString("M 0 0 L 1 1");
//
// The text is stored as the client gives it: bytes that are not UTF-8 or
// RTF are kept, and the text solvers judge them later. The enumerations are
// stored unchecked (the low 32 bits): a rendering of 1 reads back 1.
//
// Failure contract: the frame's (TarvoCoreDataObject.hpp): `setPadding`
// and `setPath` refuse an empty handle with std::invalid_argument naming
// the member.

#include "TarvoCore/api/TarvoCoreDataGeometryEdge.hpp"
#include "TarvoCore/api/TarvoCoreDataGeometryPath.hpp"
#include "TarvoCore/api/TarvoCoreDataImage.hpp"
#include "TarvoCore/api/TarvoCoreDataObject.hpp"
#include "TarvoCore/data/PageLayerContent.hpp"

// How a text shape's glyphs are drawn.
enum TarvoCoreEnumPageTextRendering : NSUInteger {
    TarvoCoreEnumPageTextRenderingSystem = 0,
};

// Where a text shape's lines sit in its box.
enum TarvoCoreEnumPageTextVerticalAlignment : NSUInteger {
    TarvoCoreEnumPageTextVerticalAlignmentTop = 0,
    TarvoCoreEnumPageTextVerticalAlignmentMiddle = 1,
    TarvoCoreEnumPageTextVerticalAlignmentBottom = 2,
};

class TarvoCoreDataPageTextShape final
    : public TarvoCoreDataWrapper<TarvoCoreDataPageTextShape, TarvoCore::Data::PageTextShape> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPageTextShape";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    // A TarvoCoreEnumPageTextRendering.
    [[nodiscard]] NSUInteger rendering() const;
    void setRendering(NSUInteger rendering);
    [[nodiscard]] std::shared_ptr<TarvoCoreDataGeometryEdge> padding();
    void setPadding(const std::shared_ptr<TarvoCoreDataGeometryEdge>& padding);
    // A TarvoCoreEnumPageTextVerticalAlignment.
    [[nodiscard]] NSUInteger verticalAlignment() const;
    void setVerticalAlignment(NSUInteger verticalAlignment);
    // A TarvoCoreEnumMediaType: how to read the text's bytes.
    [[nodiscard]] NSUInteger mediaType() const;
    void setMediaType(NSUInteger mediaType);
    // A copy of the text's bytes on every read (empty when there is none).
    [[nodiscard]] TarvoCoreData text() const;
    // Stores a copy of the bytes as they are; empty bytes store no text.
    void setText(const TarvoCoreData& text);
};

class TarvoCoreDataPagePathShape final
    : public TarvoCoreDataWrapper<TarvoCoreDataPagePathShape, TarvoCore::Data::PagePathShape> {
public:
    static constexpr std::string_view kClassName = "TarvoCoreDataPagePathShape";
    [[nodiscard]] static const TarvoCorePropertyTable& properties();

    [[nodiscard]] std::shared_ptr<TarvoCoreDataGeometryPath> path();
    // Copies the path's key and every subpath in.
    void setPath(const std::shared_ptr<TarvoCoreDataGeometryPath>& path);
};
