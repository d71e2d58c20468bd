// The update dialog: one row per newer firmware or software with its Download and Update boxes,
// name, version, release-notes button and remarks on what the rows depend on, and the download
// folder. GUI thread only.
#pragma once

#include "mixer/update/UpdateTypes.h"

#include <QDialog>
#include <QList>
#include <QVector>

class ItemDelegate;
class MyTableWidget;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidgetItem;
class UpdateAction;

class ConfirmUpdateDlg : public QDialog
{
    Q_OBJECT

public:
    enum Column
    {
        kDownload = 0,
        kUpdate = 1,
        kName = 2,
        kVersion = 3,
        kReleaseNotes = 4,
        kRemarks = 5,
    };

    explicit ConfirmUpdateDlg(QWidget* parent);
    ~ConfirmUpdateDlg() override;

    void addItem(const UpdateItem& item);
    // Appends one download per row whose Download box is checked, in row order.
    void createActions(QList<UpdateAction*>& actions) const;
    static QString formatVersion(const QString& version, bool isFirmware);

    // The form, for the application and for tests.
    MyTableWidget* tableWidget() const { return m_table; }
    QLineEdit* downloadFolderEdit() const { return m_lineEditDownload; }
    QPushButton* startButton() const { return m_pushButtonStart; }
    QPushButton* browseButton() const { return m_pushButtonBrowse; }
    QPushButton* cancelButton() const { return m_pushButtonCancel; }
    const QVector<UpdateFlags>& rowRecords() const { return m_rows; }

public slots:
    void accept() override;
    void onStart();
    void onBrowse();
    void itemChanged(QTableWidgetItem* item);
    void itemClicked(QTableWidgetItem* item);
    void finish_showPDF(bool ok);

private:
    void setupUi();
    void addRemark(int row, const QString& line);
    void fitRemarks();
    void updateStartButton();

    QGridLayout* m_gridLayout = nullptr;
    QLabel* m_labelFound = nullptr;
    MyTableWidget* m_table = nullptr;
    QLabel* m_labelToDownload = nullptr;
    QLineEdit* m_lineEditDownload = nullptr;
    QPushButton* m_pushButtonBrowse = nullptr;
    QLabel* m_labelWarning = nullptr;
    QHBoxLayout* m_horizontalLayout = nullptr;
    QPushButton* m_pushButtonStart = nullptr;
    QPushButton* m_pushButtonCancel = nullptr;
    ItemDelegate* m_delegate = nullptr;
    QVector<UpdateFlags> m_rows;
};
