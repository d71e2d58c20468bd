#include "framework/core/vst/ZEffectEditor.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct LiveEditors
{
    std::mutex lock;
    std::vector<const ZEffectEditor*> editors;
};

LiveEditors& liveEditors()
{
    static LiveEditors registry;
    return registry;
}

} // namespace

ZEffectEditor::ZEffectEditor()
{
    LiveEditors& registry = liveEditors();
    std::lock_guard<std::mutex> guard(registry.lock);
    registry.editors.push_back(this);
}

ZEffectEditor::~ZEffectEditor()
{
    LiveEditors& registry = liveEditors();
    std::lock_guard<std::mutex> guard(registry.lock);
    std::erase(registry.editors, this);
}

bool ZEffectEditor::isLive(const ZEffectEditor* editor)
{
    if (editor == nullptr) {
        return false;
    }
    LiveEditors& registry = liveEditors();
    std::lock_guard<std::mutex> guard(registry.lock);
    return std::find(registry.editors.begin(), registry.editors.end(), editor) != registry.editors.end();
}
