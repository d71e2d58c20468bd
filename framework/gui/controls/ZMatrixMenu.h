// A pop-up menu of text items whose chosen item is the step index of the control's value, and
// the platform-neutral menu implementation holding items, checks, enabled flags, columns and
// where the menu opens. The platform side only adds showing the menu (open and close).
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawBack.h"
#include "framework/gui/draw/ZDrawText.h"

#include <optional>
#include <string>
#include <vector>

class ZMatrixMenu;

// The colours a shown menu is drawn in, so that it takes its editor's look.
struct ZMenuColours
{
    ZColor face;
    ZColor frame;
    ZColor text;
    ZColor grayText;
    ZColor hot; // the item under the mouse
    ZColor hotText;
};

class ZMatrixMenuImp
{
public:
    // Texts are kept to this many bytes (UTF-8), cut on a character boundary.
    static constexpr size_t kTextMax = 255;

    virtual ~ZMatrixMenuImp() = default;
    virtual void setOwner(ZMatrixMenu* owner);
    // An invalid index appends.
    virtual bool insertItem(int32_t index, const char* text);
    virtual bool addItem(const char* text);
    virtual bool removeItem(int32_t index);
    virtual bool removeAllItems();
    virtual void reserveItems(int32_t count);
    virtual int32_t getItemCount() const;
    // -1 for an invalid index.
    virtual void setChosenIndex(int32_t index);
    virtual int32_t getChosenIndex() const;
    // A new column every n items; 0 one column.
    virtual void setItemsPerColumn(int32_t n);
    virtual int32_t getItemsPerColumn() const;
    // 1..4 the hit rectangle's left-top, left-bottom, right-top, right-bottom; 5 and 6 the middle
    // of the top and bottom edge; others the mouse point.
    virtual void setPositionKind(int32_t kind);
    virtual int32_t getPositionKind() const;
    virtual bool setChosenItemText(const char* text);
    // Copies at most length bytes and a terminator (length + 1 bytes).
    virtual bool getChosenItemText(char* buffer, int32_t length) const;
    virtual bool setItemText(int32_t index, const char* text);
    virtual bool getItemText(int32_t index, char* buffer, int32_t length) const;
    virtual void setItemChecked(int32_t index, bool checked);
    virtual void setAllItemsChecked(bool checked);
    virtual void checkOnly(int32_t index);
    virtual bool isItemChecked(int32_t index) const;
    virtual void setItemEnabled(int32_t index, bool enabled);
    virtual void setAllItemsEnabled(bool enabled);
    virtual bool isItemEnabled(int32_t index) const;
    // Shows the menu; the base shows nothing. A choice sets the chosen index and closes the
    // owner's popup with commit.
    virtual bool open(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool close(bool commit);
    // In window coordinates (plus the owner's origin).
    virtual ZPoint getPopupPosition(const ZPoint& point) const;
    // Unset, the menu has the platform's look.
    virtual void setColours(const ZMenuColours& colours);
    const std::optional<ZMenuColours>& getColours() const { return colours_; }

protected:
    ZMatrixMenu* getOwner() const { return owner_; }

private:
    struct Item
    {
        std::string text;
        bool checked = false;
        bool enabled = true;
    };
    bool valid(int32_t index) const { return index >= 0 && index < getItemCount(); }

    ZMatrixMenu* owner_ = nullptr;
    int32_t chosen_ = -1;
    int32_t itemsPerColumn_ = 0;
    int32_t positionKind_ = 4;
    std::vector<Item> items_;
    std::optional<ZMenuColours> colours_;
};

// Texts cut to at most `max` bytes without splitting a UTF-8 character.
std::string cutUtf8(const char* text, size_t max);

class ZMatrixMenu : public ZControl
{
public:
    // Takes the implementation (null: a headless one that shows nothing).
    ZMatrixMenu(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZMatrixMenuImp* imp = nullptr);
    ~ZMatrixMenu() override;

    void updateFromStorage(int32_t tag) override;
    void setValue(float value) override;
    float stepValue(float value, int32_t steps, float scale) const override;
    bool onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onClosePopup(bool commit) override;

    virtual bool insertItem(int32_t index, const char* text);
    virtual bool addItem(const char* text);
    virtual bool removeItem(int32_t index);
    virtual bool removeAllItems();
    virtual int32_t getItemCount() const;
    // Passes on only a change, and then marks the pane dirty.
    virtual void setChosenIndex(int32_t index);
    virtual int32_t getChosenIndex() const;
    virtual void setItemsPerColumn(int32_t n);
    virtual int32_t getItemsPerColumn() const;
    virtual void setPositionKind(int32_t kind);
    virtual int32_t getPositionKind() const;
    virtual bool setChosenItemText(const char* text);
    virtual bool getChosenItemText(char* buffer, int32_t length) const;
    virtual bool setItemText(int32_t index, const char* text);
    virtual bool getItemText(int32_t index, char* buffer, int32_t length) const;
    virtual void setItemChecked(int32_t index, bool checked);
    virtual void setAllItemsChecked(bool checked);
    virtual void checkOnly(int32_t index);
    virtual bool isItemChecked(int32_t index) const;
    virtual void setItemEnabled(int32_t index, bool enabled);
    virtual void setAllItemsEnabled(bool enabled);
    virtual bool isItemEnabled(int32_t index) const;

    ZMatrixMenuImp* getImp() const { return imp_; }

private:
    int32_t indexOf(float value) const;
    float valueOf(int32_t index) const;

    ZMatrixMenuImp* imp_;
};

class ZDrawMatrixMenu : public ZMatrixMenu, public ZDrawBack, public ZDrawText
{
public:
    using ZMatrixMenu::ZMatrixMenu;
    // The parameter's display text when bound, else the chosen item's.
    virtual void getDisplayText(char* buffer, int32_t length) const;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};

class ZAnimMatrixMenu : public ZMatrixMenu, public ZDrawBack, public ZDrawAnim
{
public:
    using ZMatrixMenu::ZMatrixMenu;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};
