// A pane that holds child panes: it draws them in the order they were added (later ones on top),
// finds the one under a point (later ones first) and keeps their rectangles relative to its own
// top-left corner. It never owns them: the editor's pane list does.
#pragma once

#include "framework/gui/panes/ZPane.h"
#include "framework/gui/panes/ZTemplateObjectCollection.h"

class ZView : public ZPane
{
public:
    explicit ZView(ZGuiEditor* owner);
    // Lets go of every child (they survive), then leaves its own parent.
    ~ZView() override;

    void draw(ZCanvas& canvas, uint32_t time, const ZRect& update) override;
    void redraw(ZCanvas& canvas, uint32_t time) override;
    // A child under the point, never the view itself.
    ZPane* hitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    // False for null or a pane already a child; a pane in another view leaves that one first.
    virtual bool addChild(ZPane* pane);
    // False for null or a pane that is not a child; the pane is not deleted.
    virtual bool removeChild(ZPane* pane);
    virtual void removeAllChildren();
    virtual bool containsChild(ZPane* pane) const;
    virtual int getChildCount() const;
    // Grows the view to cover every child's right and bottom edge.
    virtual void fitChildren();
    virtual void drawChild(ZPane* child, ZCanvas& canvas, uint32_t time, const ZRect& update);
    virtual void drawChildren(ZCanvas& canvas, uint32_t time, const ZRect& update);
    virtual void redrawChild(ZPane* child, ZCanvas& canvas, uint32_t time);
    virtual void redrawChildren(ZCanvas& canvas, uint32_t time);

    ZPane* getChild(int index) const { return children_.safeGet(index); }

private:
    ZTemplatePaneCollection<ZPane> children_;
};
