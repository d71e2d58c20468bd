// What the EQ graph asks of the channel-strip editor that owns it: whether a guide overlay is
// open (the graph suspends its hover then). The editor implements it.
#pragma once

class ZXKM_GuideHost
{
public:
    virtual bool anyGuideOpen() const = 0;

protected:
    ~ZXKM_GuideHost() = default;
};
