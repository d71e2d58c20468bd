#include "mixer/app/ApplicationFonts.h"

#include "mixer/app/LXUtilities.h"

#include <array>

namespace {

struct FontSpec
{
    const char* family;
    int pointSize;
    bool bold;
    bool expanded;
};

constexpr std::array<FontSpec, ApplicationFonts::Count> kSpecs{{
    {"Zelvane EBM7 Bold", 7, true, false},
    {"Zelvane EBM7 Regular", 7, false, false},
    {"Zelvane EBM8 Expanded", 8, false, true},
    {"Zelvane EBM8 Regular", 8, false, false},
    {"Zelvane EBM10 Bold", 10, true, false},
}};

const QString kSubstitute = QStringLiteral("DejaVu Sans");

std::array<QFont, ApplicationFonts::Count>& fonts()
{
    static std::array<QFont, ApplicationFonts::Count> shared;
    return shared;
}

} // namespace

void ApplicationFonts::create(QWidget* reference)
{
    for (size_t i = 0; i < kSpecs.size(); ++i) {
        const FontSpec& spec = kSpecs[i];
        const QString family = QString::fromLatin1(spec.family);
        QFont::insertSubstitution(family, kSubstitute);
        QFont font = NS_LXUtilities::scaledFont(reference, family, spec.pointSize);
        if (spec.bold) {
            font.setWeight(QFont::Bold);
        }
        if (spec.expanded) {
            font.setStretch(QFont::Expanded);
        }
        fonts()[i] = font;
    }
}

const QFont& ApplicationFonts::font(Id id)
{
    return fonts()[static_cast<size_t>(id)];
}
