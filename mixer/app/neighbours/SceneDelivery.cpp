#include "mixer/app/neighbours/SceneDelivery.h"

void SceneDelivery::sessionStarted()
{
    m_asked = 0;
    m_answered = 0;
    m_recall.reset();
}

void SceneDelivery::storeAsked()
{
    ++m_asked;
}

void SceneDelivery::recallSent()
{
    storeAsked();
    m_recall = m_asked;
}

void SceneDelivery::storeAnswered()
{
    // Answers beyond the requests (to another program's store on the same device) tell nothing of
    // a later recall.
    if (m_answered < m_asked)
        ++m_answered;
    if (m_recall && m_answered >= *m_recall)
        m_recall.reset();
}

void SceneDelivery::answersAgain()
{
    m_answered = m_asked;
    m_recall.reset();
}
