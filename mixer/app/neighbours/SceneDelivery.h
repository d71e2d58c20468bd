// Whether the scene a recall sent has reached the device. The device answers every store request,
// in the order it got them, and a recall's store request goes out after its scene: the answer to
// it tells that the scene got there whole. A session that ends before that answer came may have
// lost the scene on the way (an unplug, the device's end), which the scene memories then keep and
// send again once the device is back.
#pragma once

#include <optional>

// GUI thread only, counted per session with the device.
class SceneDelivery
{
public:
    // A new session: nothing asked, nothing answered.
    void sessionStarted();
    // A store request went out; a recall's goes out after its scene.
    void storeAsked();
    void recallSent();
    // The device answered the oldest store request it had not answered yet.
    void storeAnswered();
    // The device answers again after a silence, in the same session: it got what it was sent, and
    // the answers it gave meanwhile were lost.
    void answersAgain();
    // A recall went out in this session and the device has not answered its store request.
    bool recallUnanswered() const { return m_recall.has_value(); }

private:
    int m_asked = 0;
    int m_answered = 0;
    // The count of store requests up to the recall's own.
    std::optional<int> m_recall;
};
