#include "framework/gui/controls/ZMatrixMenu.h"

#include "framework/core/parameters/ZParameterStorageBase.h"

#include <algorithm>
#include <cstring>

std::string cutUtf8(const char* text, size_t max)
{
    if (!text) {
        return {};
    }
    size_t n = std::strlen(text);
    if (n <= max) {
        return std::string(text, n);
    }
    n = max;
    // Back off continuation bytes so a character is never split.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    return std::string(text, n);
}

namespace {

void copyOut(const std::string& text, char* buffer, int32_t length)
{
    const size_t n = std::min(text.size(), static_cast<size_t>(length));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    buffer[length] = '\0';
}

} // namespace

// --- ZMatrixMenuImp ---

void ZMatrixMenuImp::setOwner(ZMatrixMenu* owner)
{
    owner_ = owner;
}

bool ZMatrixMenuImp::insertItem(int32_t index, const char* text)
{
    Item item{cutUtf8(text, kTextMax)};
    if (valid(index)) {
        items_.insert(items_.begin() + index, std::move(item));
    } else {
        items_.push_back(std::move(item));
    }
    return true;
}

bool ZMatrixMenuImp::addItem(const char* text)
{
    return insertItem(getItemCount(), text);
}

bool ZMatrixMenuImp::removeItem(int32_t index)
{
    if (!valid(index)) {
        return false;
    }
    items_.erase(items_.begin() + index);
    return true;
}

bool ZMatrixMenuImp::removeAllItems()
{
    items_.clear();
    return true;
}

void ZMatrixMenuImp::reserveItems(int32_t count)
{
    items_.reserve(static_cast<size_t>(std::max(count, 0)));
}
int32_t ZMatrixMenuImp::getItemCount() const
{
    return static_cast<int32_t>(items_.size());
}
void ZMatrixMenuImp::setChosenIndex(int32_t index)
{
    chosen_ = valid(index) ? index : -1;
}
int32_t ZMatrixMenuImp::getChosenIndex() const
{
    return chosen_;
}
void ZMatrixMenuImp::setItemsPerColumn(int32_t n)
{
    itemsPerColumn_ = n;
}
int32_t ZMatrixMenuImp::getItemsPerColumn() const
{
    return itemsPerColumn_;
}
void ZMatrixMenuImp::setPositionKind(int32_t kind)
{
    positionKind_ = kind;
}
int32_t ZMatrixMenuImp::getPositionKind() const
{
    return positionKind_;
}
bool ZMatrixMenuImp::setChosenItemText(const char* text)
{
    return setItemText(chosen_, text);
}
bool ZMatrixMenuImp::getChosenItemText(char* buffer, int32_t length) const
{
    return getItemText(chosen_, buffer, length);
}

bool ZMatrixMenuImp::setItemText(int32_t index, const char* text)
{
    if (!valid(index)) {
        return false;
    }
    items_[static_cast<size_t>(index)].text = cutUtf8(text, kTextMax);
    return true;
}

bool ZMatrixMenuImp::getItemText(int32_t index, char* buffer, int32_t length) const
{
    if (!valid(index) || !buffer || length < 0) {
        return false;
    }
    copyOut(items_[static_cast<size_t>(index)].text, buffer, length);
    return true;
}

void ZMatrixMenuImp::setItemChecked(int32_t index, bool checked)
{
    if (valid(index)) {
        items_[static_cast<size_t>(index)].checked = checked;
    }
}

void ZMatrixMenuImp::setAllItemsChecked(bool checked)
{
    for (Item& item : items_) {
        item.checked = checked;
    }
}

void ZMatrixMenuImp::checkOnly(int32_t index)
{
    for (int32_t i = 0; i < getItemCount(); ++i) {
        items_[static_cast<size_t>(i)].checked = i == index;
    }
}

bool ZMatrixMenuImp::isItemChecked(int32_t index) const
{
    return valid(index) && items_[static_cast<size_t>(index)].checked;
}

void ZMatrixMenuImp::setItemEnabled(int32_t index, bool enabled)
{
    if (valid(index)) {
        items_[static_cast<size_t>(index)].enabled = enabled;
    }
}

void ZMatrixMenuImp::setAllItemsEnabled(bool enabled)
{
    for (Item& item : items_) {
        item.enabled = enabled;
    }
}

bool ZMatrixMenuImp::isItemEnabled(int32_t index) const
{
    return valid(index) && items_[static_cast<size_t>(index)].enabled;
}

bool ZMatrixMenuImp::open(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}
bool ZMatrixMenuImp::close(bool)
{
    return true;
}

void ZMatrixMenuImp::setColours(const ZMenuColours& colours)
{
    colours_ = colours;
}

ZPoint ZMatrixMenuImp::getPopupPosition(const ZPoint& point) const
{
    ZRect r;
    ZPoint origin;
    if (owner_) {
        owner_->getHitRect(r);
        owner_->getOrigin(origin);
    }
    ZPoint p = point;
    switch (positionKind_) {
    case 1:
        p = {r.left, r.top};
        break;
    case 2:
        p = {r.left, r.bottom};
        break;
    case 3:
        p = {r.right, r.top};
        break;
    case 4:
        p = {r.right, r.bottom};
        break;
    case 5:
        p = {(r.left + r.right) / 2, r.top};
        break;
    case 6:
        p = {(r.left + r.right) / 2, r.bottom};
        break;
    default:
        break;
    }
    return ZPoint{p.x + origin.x, p.y + origin.y};
}

// --- ZMatrixMenu ---

ZMatrixMenu::ZMatrixMenu(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZMatrixMenuImp* imp)
    : ZControl(owner, rect, tag), imp_(imp ? imp : new ZMatrixMenuImp)
{
    imp_->setOwner(this);
}

ZMatrixMenu::~ZMatrixMenu()
{
    delete imp_;
}

int32_t ZMatrixMenu::indexOf(float value) const
{
    const int32_t count = getStepCount();
    if (getStep() <= 0.0f || count <= 1) {
        return 0;
    }
    return std::clamp(static_cast<int32_t>(static_cast<float>(count) * value), 0, count - 1);
}

float ZMatrixMenu::valueOf(int32_t index) const
{
    const int32_t count = getStepCount();
    if (getStep() <= 0.0f || count <= 1) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(index) / static_cast<float>(count - 1), 0.0f, 1.0f);
}

void ZMatrixMenu::setValue(float value)
{
    ZControl::setValue(value);
    const int32_t i = indexOf(value);
    setChosenIndex(i);
    checkOnly(i);
}

void ZMatrixMenu::updateFromStorage(int32_t tag)
{
    if (getParameterStorage() && (tag == -1 || tag == getTag()) && isBound()) {
        ZParameterStorageBase* storage = getParameterStorage();
        const int32_t n = storage->getItemCount(getTag());
        imp_->removeAllItems();
        imp_->reserveItems(n);
        for (int32_t i = 0; i < n; ++i) {
            char buffer[256] = {};
            storage->getItemText(getTag(), i, buffer, 255);
            imp_->addItem(buffer);
        }
    }
    ZControl::updateFromStorage(tag);
}

float ZMatrixMenu::stepValue(float value, int32_t steps, float scale) const
{
    if (getChosenIndex() == -1) {
        // Nothing chosen: the first step only lands on an item.
        steps = steps > 0 ? steps - 1 : (steps < 0 ? steps + 1 : 0);
    }
    if (isBound()) {
        return ZControl::stepValue(value, steps, scale);
    }
    const int32_t count = getStepCount();
    if (getStep() <= 0.0f || count <= 1) {
        return 0.0f;
    }
    const float r =
        static_cast<float>(indexOf(value) + static_cast<int32_t>(static_cast<float>(steps) * scale)) /
        static_cast<float>(count - 1);
    return limitNormalized(r);
}

bool ZMatrixMenu::onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    return imp_->open(event, point, buttons, modifiers, time);
}

bool ZMatrixMenu::onClosePopup(bool commit)
{
    const bool answer = imp_->close(commit);
    if (commit) {
        const int32_t i = getChosenIndex();
        broadcast(getTag(), i < 0 ? 0.0f : valueOf(i));
        setDirty(true);
    }
    return answer;
}

bool ZMatrixMenu::insertItem(int32_t index, const char* text)
{
    return imp_->insertItem(index, text);
}
bool ZMatrixMenu::addItem(const char* text)
{
    return imp_->addItem(text);
}
bool ZMatrixMenu::removeItem(int32_t index)
{
    return imp_->removeItem(index);
}
bool ZMatrixMenu::removeAllItems()
{
    return imp_->removeAllItems();
}
int32_t ZMatrixMenu::getItemCount() const
{
    return imp_->getItemCount();
}

void ZMatrixMenu::setChosenIndex(int32_t index)
{
    if (index != imp_->getChosenIndex()) {
        imp_->setChosenIndex(index);
        setDirty(true);
    }
}

int32_t ZMatrixMenu::getChosenIndex() const
{
    return imp_->getChosenIndex();
}
void ZMatrixMenu::setItemsPerColumn(int32_t n)
{
    imp_->setItemsPerColumn(n);
}
int32_t ZMatrixMenu::getItemsPerColumn() const
{
    return imp_->getItemsPerColumn();
}
void ZMatrixMenu::setPositionKind(int32_t kind)
{
    imp_->setPositionKind(kind);
}
int32_t ZMatrixMenu::getPositionKind() const
{
    return imp_->getPositionKind();
}
bool ZMatrixMenu::setChosenItemText(const char* text)
{
    return imp_->setChosenItemText(text);
}
bool ZMatrixMenu::getChosenItemText(char* buffer, int32_t length) const
{
    return imp_->getChosenItemText(buffer, length);
}
bool ZMatrixMenu::setItemText(int32_t index, const char* text)
{
    return imp_->setItemText(index, text);
}
bool ZMatrixMenu::getItemText(int32_t index, char* buffer, int32_t length) const
{
    return imp_->getItemText(index, buffer, length);
}
void ZMatrixMenu::setItemChecked(int32_t index, bool checked)
{
    imp_->setItemChecked(index, checked);
}
void ZMatrixMenu::setAllItemsChecked(bool checked)
{
    imp_->setAllItemsChecked(checked);
}
void ZMatrixMenu::checkOnly(int32_t index)
{
    imp_->checkOnly(index);
}
bool ZMatrixMenu::isItemChecked(int32_t index) const
{
    return imp_->isItemChecked(index);
}
void ZMatrixMenu::setItemEnabled(int32_t index, bool enabled)
{
    imp_->setItemEnabled(index, enabled);
}
void ZMatrixMenu::setAllItemsEnabled(bool enabled)
{
    imp_->setAllItemsEnabled(enabled);
}
bool ZMatrixMenu::isItemEnabled(int32_t index) const
{
    return imp_->isItemEnabled(index);
}

// --- drawing ---

void ZDrawMatrixMenu::getDisplayText(char* buffer, int32_t length) const
{
    if (isBound()) {
        normalizedToText(getValue(), buffer, length);
    } else {
        getChosenItemText(buffer, length);
    }
}

void ZDrawMatrixMenu::onDraw(ZCanvas& canvas, uint32_t)
{
    char text[256] = {};
    getDisplayText(text, 255);
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawStyledText(canvas, r, text);
}

void ZDrawMatrixMenu::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    char text[256] = {};
    getDisplayText(text, 255);
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledStyledText(canvas, r, text);
}

void ZAnimMatrixMenu::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, getChosenIndex());
}

void ZAnimMatrixMenu::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, getChosenIndex());
}
