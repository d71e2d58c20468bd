#include "standins/dawhost/HostChannels.h"

#include <algorithm>
#include <cstring>

namespace lx62::dawhost {

using namespace Korvat;

tresult ChannelPort::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostPort>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

bool ChannelPort::isKind(const char8* asked)
{
    return asked && std::strcmp(asked, "audio") == 0;
}

bool ChannelPort::isOwner(const char8* asked)
{
    return asked && std::strcmp(asked, "system") == 0;
}

tresult PortList::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostPortList>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

HostPort* PortList::getPort(int32 index)
{
    if (index < 0 || static_cast<size_t>(index) >= ports.size()) {
        return nullptr;
    }
    return ports[static_cast<size_t>(index)];
}

void StandInView::discard()
{
    if (!owner) {
        return;
    }
    // Held while the list lets go of it.
    IPtr<StandInView> self(this);
    ViewList* list = owner;
    owner = nullptr;
    log->add("view " + templateName + " discarded");
    controller_.reset();
    list->forget(this);
}

IPtr<StandInView> ViewList::make(const std::string& templateName, IPlugController* controller)
{
    IPtr<StandInView> view = owned(new StandInView(log, templateName, controller, *this));
    views.push_back(view);
    log->add("view " + templateName + " made");
    return view;
}

void ViewList::forget(StandInView* view)
{
    views.erase(std::remove_if(views.begin(), views.end(),
                               [view](const IPtr<StandInView>& held) { return held.get() == view; }),
                views.end());
}

void ViewList::discardAll()
{
    for (const IPtr<StandInView>& view : current()) {
        view->discard();
    }
}

tresult PanePreparation::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostPanePreparation>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult PanePreparation::prepare(FUnknown*)
{
    ++prepared;
    log->add("pane preparation asked");
    return kResultOk;
}

tresult ViewPreparation::queryInterface(const TUID iid, void** obj)
{
    if (obj && (answerInterface<HostViewPreparation>(this, iid, obj) ||
                answerInterface<HostPanePreparation>(this, iid, obj))) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult ViewPreparation::prepare(FUnknown* object)
{
    ++prepared;
    IPtr<HostPanePreparation> preparation = queryInterfaceAs<HostPanePreparation>(object);
    log->add(std::string("views prepared with ") + (preparation ? "the pane preparation" : "nothing"));
    return kResultOk;
}

} // namespace lx62::dawhost
