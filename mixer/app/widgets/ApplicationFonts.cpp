#include "mixer/app/widgets/ApplicationFonts.h"

#include "mixer/app/widgets/LXUtilities.h"

#include <array>

namespace {

struct FontChoice
{
    const char* family;
    int pointSize;
    bool bold;
    bool expanded;
};

constexpr std::array<FontChoice, ApplicationFonts::Count> kFontChoices{{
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
    for (size_t i = 0; i < kFontChoices.size(); ++i) {
        const FontChoice& choice = kFontChoices[i];
        const QString family = QString::fromLatin1(choice.family);
        QFont::insertSubstitution(family, kSubstitute);
        QFont font = NS_LXUtilities::scaledFont(reference, family, choice.pointSize);
        if (choice.bold) {
            font.setWeight(QFont::Bold);
        }
        if (choice.expanded) {
            font.setStretch(QFont::Expanded);
        }
        fonts()[i] = font;
    }
}

const QFont& ApplicationFonts::font(Id id)
{
    return fonts()[static_cast<size_t>(id)];
}
