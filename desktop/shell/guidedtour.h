#pragma once

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <vector>

class QFrame;
class QLabel;
class QPushButton;

namespace ads {
class CDockManager;
}

namespace iw::desktop::shell {

// One stop of the tour: the dock to spotlight (its object name) and what the
// card says about it.
struct TourStep
{
    QString dockTitle;
    QString title;
    QString body;
};

// The tour overlay: a child widget laid over the whole main window (so it
// needs no compositor to be see-through, as a translucent window would) that
// dims everything but one dock panel and walks through the steps with a
// small card ("Skip", "Back", "Next"). Steps whose dock does not exist are
// skipped in the direction of travel. It deletes itself once finished. The
// dock manager and the covered window are not owned and outlive it. GUI
// thread only.
class GuidedTour : public QWidget
{
    Q_OBJECT

public:
    // The parent is the window the overlay covers.
    GuidedTour(ads::CDockManager *dockManager, QWidget *parent);

    void start(std::vector<TourStep> steps);

    int currentStep() const { return m_current; }
    // The spotlight in overlay coordinates; null when nothing is lit.
    QRect highlight() const { return m_highlight; }
    QFrame *card() const { return m_card; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *counterLabel() const { return m_counter; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *backButton() const { return m_back; }
    QPushButton *nextButton() const { return m_next; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStep(int index);
    void reposition();
    void finish();
    void coverWindow();

    ads::CDockManager *m_dockManager;
    QWidget *m_window;
    std::vector<TourStep> m_steps;
    int m_current = 0;
    QRect m_highlight;
    bool m_finished = false;
    QFrame *m_card = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_body = nullptr;
    QLabel *m_counter = nullptr;
    QPushButton *m_skip = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_next = nullptr;
};

} // namespace iw::desktop::shell
