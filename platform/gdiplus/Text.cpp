// Font families, fonts, string formats, and measuring and drawing one line of text.
//
// Families are found through fontconfig; the Windows names the editors use map to the
// metric-compatible Liberation families. Cell metrics come from the font's OS/2 and hhea tables,
// as GDI+ reads them, so ascent, descent and line spacing match the Windows font.
#include "platform/gdiplus/GdiPlusObjects.h"

#include "platform/text/Text.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace Gdiplus {

struct FaceInfo
{
    FaceInfo() = default;
    ~FaceInfo()
    {
        if (face) {
            cairo_font_face_destroy(face);
        }
    }
    FaceInfo(const FaceInfo&) = delete;
    FaceInfo& operator=(const FaceInfo&) = delete;

    cairo_font_face_t* face = nullptr;
    UINT16 em = 2048;
    UINT16 ascent = 0;
    UINT16 descent = 0;
    UINT16 lineSpacing = 0;
    double underlinePosition = 0;  // em units, below the baseline when positive
    double underlineThickness = 0; // em units
};

namespace {

struct Alias
{
    const char* windows;
    const char* installed;
};

constexpr Alias kAliases[] = {
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

bool sameName(const std::string& a, const std::string& b)
{
    return lx62::text::compareNoCase(std::string_view(a), std::string_view(b)) == 0;
}

// Fonts found so far, for the life of the process: font faces are shared by every module.
class FontCache
{
public:
    static FontCache& instance()
    {
        static FontCache cache;
        return cache;
    }

    // The installed family a name stands for; false when there is none of that name.
    bool resolve(const std::string& name, std::string& family)
    {
        std::string wanted = name;
        for (const Alias& alias : kAliases) {
            if (sameName(name, alias.windows)) {
                wanted = alias.installed;
            }
        }
        std::lock_guard lock(mutex_);
        const auto known = families_.find(lower(wanted));
        if (known != families_.end()) {
            family = known->second;
            return !family.empty();
        }
        std::string found;
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(wanted.c_str()));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        if (match) {
            FcChar8* matched = nullptr;
            if (FcPatternGetString(match, FC_FAMILY, 0, &matched) == FcResultMatch &&
                sameName(reinterpret_cast<const char*>(matched), wanted)) {
                found = reinterpret_cast<const char*>(matched);
            }
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
        families_[lower(wanted)] = found;
        family = found;
        return !found.empty();
    }

    // The face of a family in a style (bits 1 bold, 2 italic), or null.
    const FaceInfo* face(const std::string& family, INT style)
    {
        const int key = style & (FontStyleBold | FontStyleItalic);
        std::lock_guard lock(mutex_);
        auto& slot = faces_[{family, key}];
        if (slot) {
            return slot.get();
        }
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, key & FontStyleBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, key & FontStyleItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        if (!match) {
            return nullptr;
        }
        auto info = std::make_unique<FaceInfo>();
        info->face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);
        if (cairo_font_face_status(info->face) != CAIRO_STATUS_SUCCESS || !readMetrics(*info)) {
            return nullptr;
        }
        slot = std::move(info);
        return slot.get();
    }

    // Freed with the module: a module unloaded before the process ends leaves nothing behind.
    static cairo_font_options_t* options()
    {
        static const std::unique_ptr<cairo_font_options_t, decltype(&cairo_font_options_destroy)> options(
            [] {
                cairo_font_options_t* o = cairo_font_options_create();
                cairo_font_options_set_antialias(o, CAIRO_ANTIALIAS_GRAY);
                cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_SLIGHT);
                cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
                return o;
            }(),
            &cairo_font_options_destroy);
        return options.get();
    }

private:
    static std::string lower(const std::string& text)
    {
        std::string out = text;
        for (char& c : out) {
            c = lx62::text::toLower(c);
        }
        return out;
    }

    static bool readMetrics(FaceInfo& info)
    {
        cairo_matrix_t size, identity;
        cairo_matrix_init_scale(&size, 64, 64);
        cairo_matrix_init_identity(&identity);
        cairo_scaled_font_t* scaled = cairo_scaled_font_create(info.face, &size, &identity, options());
        FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
        bool ok = false;
        if (ft && ft->units_per_EM > 0) {
            info.em = ft->units_per_EM;
            const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
            const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
            const int hheaAscent = hhea ? hhea->Ascender : ft->ascender;
            const int hheaDescent = hhea ? -hhea->Descender : -ft->descender;
            const int hheaGap = hhea ? hhea->Line_Gap : 0;
            info.ascent = static_cast<UINT16>(os2 && os2->usWinAscent ? os2->usWinAscent : hheaAscent);
            info.descent = static_cast<UINT16>(os2 && os2->usWinDescent ? os2->usWinDescent : hheaDescent);
            info.lineSpacing =
                static_cast<UINT16>(std::max(info.ascent + info.descent, hheaAscent + hheaDescent + hheaGap));
            info.underlinePosition = -static_cast<double>(ft->underline_position) / ft->units_per_EM;
            info.underlineThickness = static_cast<double>(ft->underline_thickness) / ft->units_per_EM;
            ok = true;
        }
        if (ft) {
            cairo_ft_scaled_font_unlock_face(scaled);
        }
        cairo_scaled_font_destroy(scaled);
        return ok;
    }

    std::mutex mutex_;
    std::map<std::string, std::string> families_;
    std::map<std::pair<std::string, int>, std::unique_ptr<FaceInfo>> faces_;
};

double pixelsPerUnit(Unit unit)
{
    switch (unit) {
    case UnitPoint:
        return 96.0 / 72.0;
    case UnitInch:
        return 96.0;
    case UnitDocument:
        return 96.0 / 300.0;
    case UnitMillimeter:
        return 96.0 / 25.4;
    default:
        return 1.0;
    }
}

std::u16string_view textOf(const WCHAR* text, INT length)
{
    if (length < 0) {
        return std::u16string_view(text, lx62::text::length(text));
    }
    return std::u16string_view(text, static_cast<size_t>(length));
}

// One line in UTF-8, into `out` (which keeps its storage): what follows the first line break is
// not laid out here.
void lineOf(std::u16string_view text, std::string& out)
{
    const size_t end = text.find_first_of(u"\r\n");
    lx62::text::utf16ToUtf8(text.substr(0, end), out);
}

// The glyphs of a text, laid out in a buffer kept per thread: given none, cairo allocates an
// array for every text measured or drawn. A longer text gets an array of its own from cairo.
// One at a time per thread.
class Glyphs
{
public:
    Glyphs(cairo_scaled_font_t* scaled, double x, double y, const std::string& text, size_t length)
        : glyphs_(kept())
    {
        ok_ = cairo_scaled_font_text_to_glyphs(scaled, x, y, text.c_str(), static_cast<int>(length), &glyphs_,
                                               &count_, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS;
    }
    ~Glyphs()
    {
        if (glyphs_ && glyphs_ != kept()) {
            cairo_glyph_free(glyphs_);
        }
    }
    Glyphs(const Glyphs&) = delete;
    Glyphs& operator=(const Glyphs&) = delete;

    bool ok() const { return ok_; }
    const cairo_glyph_t* data() const { return glyphs_; }
    int count() const { return count_; }

private:
    static constexpr int kKept = 256;
    static cairo_glyph_t* kept()
    {
        thread_local cairo_glyph_t buffer[kKept];
        return buffer;
    }

    cairo_glyph_t* glyphs_;
    int count_ = kKept;
    bool ok_ = false;
};

// The advance of the first `length` bytes of `line`.
double advanceOf(cairo_scaled_font_t* scaled, const std::string& line, size_t length)
{
    if (length == 0) {
        return 0;
    }
    const Glyphs glyphs(scaled, 0, 0, line, length);
    if (!glyphs.ok()) {
        return 0;
    }
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled, glyphs.data(), glyphs.count(), &extents);
    return extents.x_advance;
}

std::string_view withoutTrailingSpaces(std::string_view text)
{
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

GpFont::~GpFont()
{
    if (scaled) {
        cairo_scaled_font_destroy(scaled);
    }
}

GpStatus GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection, GpFontFamily** family)
{
    if (!name || !family) {
        return InvalidParameter;
    }
    *family = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    if (collection) {
        return NotImplemented;
    }
    thread_local std::string wanted;
    thread_local std::string resolved;
    lx62::text::utf16ToUtf8(name, wanted);
    if (!FontCache::instance().resolve(wanted, resolved)) {
        return FontFamilyNotFound;
    }
    GpFontFamily* made = lx62::gdi::Recycler<GpFontFamily>::instance().take();
    if (!made) {
        made = new GpFontFamily;
    }
    made->family = resolved;
    *family = made;
    return Ok;
}

GpStatus GdipDeleteFontFamily(GpFontFamily* family)
{
    if (!family) {
        return InvalidParameter;
    }
    lx62::gdi::Recycler<GpFontFamily>::instance().give(family);
    return Ok;
}

GpStatus GdipGetFamilyName(const GpFontFamily* family, WCHAR name[32], LANGID)
{
    if (!family || !name) {
        return InvalidParameter;
    }
    const std::u16string text = lx62::text::utf8ToUtf16(family->family).substr(0, 31);
    std::copy(text.begin(), text.end(), name);
    name[text.size()] = 0;
    return Ok;
}

namespace {

GpStatus metric(const GpFontFamily* family, INT style, UINT16* out, UINT16 FaceInfo::*field)
{
    if (!family || !out) {
        return InvalidParameter;
    }
    const FaceInfo* face = FontCache::instance().face(family->family, style);
    if (!face) {
        return FontStyleNotFound;
    }
    *out = face->*field;
    return Ok;
}

} // namespace

GpStatus GdipGetEmHeight(const GpFontFamily* family, INT style, UINT16* height)
{
    return metric(family, style, height, &FaceInfo::em);
}

GpStatus GdipGetCellAscent(const GpFontFamily* family, INT style, UINT16* ascent)
{
    return metric(family, style, ascent, &FaceInfo::ascent);
}

GpStatus GdipGetCellDescent(const GpFontFamily* family, INT style, UINT16* descent)
{
    return metric(family, style, descent, &FaceInfo::descent);
}

GpStatus GdipGetLineSpacing(const GpFontFamily* family, INT style, UINT16* spacing)
{
    return metric(family, style, spacing, &FaceInfo::lineSpacing);
}

GpStatus GdipCreateFont(const GpFontFamily* family, REAL size, INT style, Unit unit, GpFont** font)
{
    if (!family || !font) {
        return InvalidParameter;
    }
    *font = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    if (!(size > 0) || unit == UnitDisplay) {
        return InvalidParameter;
    }
    const FaceInfo* face = FontCache::instance().face(family->family, style);
    if (!face) {
        return FontStyleNotFound;
    }
    GpFont* made = lx62::gdi::Recycler<GpFont>::instance().take();
    if (!made) {
        made = new GpFont;
    }
    const REAL pixels = static_cast<REAL>(size * pixelsPerUnit(unit));
    // A recycled font of the same face and pixel size keeps its scaled font.
    if (made->scaled && (made->face != face || made->pixels != pixels)) {
        cairo_scaled_font_destroy(made->scaled);
        made->scaled = nullptr;
    }
    made->family = family->family;
    made->face = face;
    made->size = size;
    made->pixels = pixels;
    made->style = style;
    made->unit = unit;
    if (!made->scaled) {
        cairo_matrix_t matrix, identity;
        cairo_matrix_init_scale(&matrix, made->pixels, made->pixels);
        cairo_matrix_init_identity(&identity);
        made->scaled = cairo_scaled_font_create(face->face, &matrix, &identity, FontCache::options());
    }
    if (cairo_scaled_font_status(made->scaled) != CAIRO_STATUS_SUCCESS) {
        delete made;
        return OutOfMemory;
    }
    *font = made;
    return Ok;
}

GpStatus GdipDeleteFont(GpFont* font)
{
    if (!font) {
        return InvalidParameter;
    }
    lx62::gdi::Recycler<GpFont>::instance().give(font);
    return Ok;
}

GpStatus GdipGetFontSize(GpFont* font, REAL* size)
{
    if (!font || !size) {
        return InvalidParameter;
    }
    *size = font->size;
    return Ok;
}

GpStatus GdipGetFontStyle(GpFont* font, INT* style)
{
    if (!font || !style) {
        return InvalidParameter;
    }
    *style = font->style;
    return Ok;
}

GpStatus GdipCreateStringFormat(INT flags, LANGID, GpStringFormat** format)
{
    if (!format) {
        return InvalidParameter;
    }
    *format = nullptr;
    if (!detail::started()) {
        return GdiplusNotInitialized;
    }
    GpStringFormat* made = lx62::gdi::Recycler<GpStringFormat>::instance().take();
    if (!made) {
        made = new GpStringFormat;
    }
    *made = GpStringFormat{};
    made->flags = flags;
    *format = made;
    return Ok;
}

GpStatus GdipDeleteStringFormat(GpStringFormat* format)
{
    if (!format) {
        return InvalidParameter;
    }
    lx62::gdi::Recycler<GpStringFormat>::instance().give(format);
    return Ok;
}

GpStatus GdipSetStringFormatAlign(GpStringFormat* format, StringAlignment align)
{
    if (!format || align < StringAlignmentNear || align > StringAlignmentFar) {
        return InvalidParameter;
    }
    format->align = align;
    return Ok;
}

GpStatus GdipGetStringFormatAlign(GpStringFormat* format, StringAlignment* align)
{
    if (!format || !align) {
        return InvalidParameter;
    }
    *align = format->align;
    return Ok;
}

namespace {

// The default format leaves 1/6 em free on each side of a line.
double paddingOf(const GpFont* font)
{
    return font->pixels / 6.0;
}

double lineHeightOf(const GpFont* font)
{
    return static_cast<double>(font->face->lineSpacing) * font->pixels / font->face->em;
}

} // namespace

GpStatus GdipMeasureString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                           const RectF* layout, const GpStringFormat* format, RectF* box,
                           INT* codepointsFitted, INT* linesFilled)
{
    if (!graphics || !text || !font || !layout || !box) {
        return InvalidParameter;
    }
    (void)format;
    const std::u16string_view all = textOf(text, length);
    thread_local std::string line;
    lineOf(all, line);
    const double advance = advanceOf(font->scaled, line, withoutTrailingSpaces(line).size());
    box->X = layout->X;
    box->Y = layout->Y;
    box->Width = advance > 0 ? static_cast<REAL>(advance + 2 * paddingOf(font)) : 0.0f;
    box->Height = static_cast<REAL>(lineHeightOf(font));
    if (codepointsFitted) {
        *codepointsFitted = static_cast<INT>(all.size());
    }
    if (linesFilled) {
        *linesFilled = all.empty() ? 0 : 1;
    }
    return Ok;
}

GpStatus GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                        const RectF* layout, const GpStringFormat* format, const GpBrush* brush)
{
    if (!graphics || !text || !font || !layout || !brush) {
        return InvalidParameter;
    }
    thread_local std::string line;
    lineOf(textOf(text, length), line);
    if (line.empty()) {
        return Ok;
    }
    const double advance = advanceOf(font->scaled, line, withoutTrailingSpaces(line).size());
    const double pad = paddingOf(font);
    const StringAlignment align = format ? format->align : StringAlignmentNear;
    double x = layout->X + pad;
    if (align == StringAlignmentCenter) {
        x = layout->X + (layout->Width - advance) / 2;
    } else if (align == StringAlignmentFar) {
        x = layout->X + layout->Width - pad - advance;
    }
    const double ascent = static_cast<double>(font->face->ascent) * font->pixels / font->face->em;
    // Glyphs start on whole pixels, as grid-fitted text does.
    x = std::floor(x + 0.5);
    const double baseline = std::floor(layout->Y + ascent + 0.5);

    graphics->prepare();
    cairo_t* cr = graphics->cr;
    cairo_save(cr);
    cairo_new_path(cr);
    if (layout->Width > 0 && layout->Height > 0) {
        cairo_rectangle(cr, layout->X, layout->Y, layout->Width, layout->Height);
        cairo_clip(cr);
    }
    {
        const Glyphs glyphs(font->scaled, x, baseline, line, line.size());
        if (glyphs.ok()) {
            cairo_set_scaled_font(cr, font->scaled);
            detail::setSourceArgb(cr, detail::data(brush)->colour);
            cairo_show_glyphs(cr, glyphs.data(), glyphs.count());
        }
    }
    if (font->style & (FontStyleUnderline | FontStyleStrikeout)) {
        const double thickness = std::max(1.0, std::round(font->face->underlineThickness * font->pixels));
        const double width = advanceOf(font->scaled, line, line.size());
        if (font->style & FontStyleUnderline) {
            const double y = std::round(baseline + font->face->underlinePosition * font->pixels);
            cairo_rectangle(cr, x, y, width, thickness);
        }
        if (font->style & FontStyleStrikeout) {
            cairo_rectangle(cr, x, std::round(baseline - ascent / 3), width, thickness);
        }
        detail::setSourceArgb(cr, detail::data(brush)->colour);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    graphics->touched();
    return Ok;
}

} // namespace Gdiplus
