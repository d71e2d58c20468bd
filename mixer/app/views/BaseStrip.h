// Base of every strip of the mixer: which strip it is, the input channel and device element it
// shows, and the writes that reach past its own controls (both mixes, all channels).
#pragma once

#include <QWidget>

#include <cstdint>

class SetupData;

// GUI thread only.
class BaseStrip : public QWidget
{
    Q_OBJECT

public:
    // Input channel and element from the strip layout (0..5 for strips 0..5, else -1 and 0).
    BaseStrip(QWidget* parent, int stripIndex, SetupData* setupData);
    // All four as given: the DAW unit passes input channel 6, the master unit 8.
    BaseStrip(QWidget* parent, int stripIndex, int inputChannel, int element, SetupData* setupData);

    SetupData* setupData() const { return m_setupData; }
    int stripIndex() const { return m_stripIndex; }
    int inputChannel() const { return m_inputChannel; }
    int element() const { return m_element; }

    // Recomputes input channel and element from the strip index.
    virtual void updateChannel();

    // With Alt alone: the level (or pan) of both mixes of the element through the pair write.
    void setLevelBothMixes(int element, int value);
    void setPanBothMixes(int element, int value);
    // With Control+Shift alone, for an input channel: every input's level in the mix.
    void setLevelAllChannels(bool skip, int inputChannel, int value, int mix);
    // True when exactly these of Shift, Control and Alt are held.
    static bool onlyHeld(int modifiers);

private:
    void setBothMixes(int element, int value, int base);

    SetupData* m_setupData;
    int m_stripIndex;
    int m_inputChannel = 0;
    int m_element = 0;
};
