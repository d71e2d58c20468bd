// The five fonts of the application, made once by the main window and shared by every widget.
//
// The maker's "Zelvane EBM" families are not installed on Linux: each name is mapped to DejaVu
// Sans, with the weight and stretch its name asks for.
#pragma once

#include <QFont>

class QWidget;

// GUI thread only.
class ApplicationFonts
{
public:
    enum Id
    {
        Ebm7Bold,     // "Zelvane EBM7 Bold" 7 points
        Ebm7Regular,  // "Zelvane EBM7 Regular" 7 points
        Ebm8Expanded, // "Zelvane EBM8 Expanded" 8 points
        Ebm8Regular,  // "Zelvane EBM8 Regular" 8 points
        Ebm10Bold,    // "Zelvane EBM10 Bold" 10 points
        Count
    };

    // Makes the fonts, scaled against the reference widget's screen.
    static void create(QWidget* reference);
    // The shared font; the application's default font before create.
    static const QFont& font(Id id);
};
