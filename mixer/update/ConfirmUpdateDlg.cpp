#include "mixer/update/ConfirmUpdateDlg.h"

#include "mixer/update/DownloadPrg.h"
#include "mixer/update/ItemDelegate.h"
#include "mixer/update/MyTableWidget.h"
#include "mixer/update/ShowPDF.h"
#include "mixer/update/UpdateServices.h"
#include "mixer/update/UpdateSettings.h"
#include "mixer/update/UpdateUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>

namespace {

// The dialog form's texts, translated in the form's own context.
struct ConfirmUpdateDialog
{
    Q_DECLARE_TR_FUNCTIONS(ConfirmUpdateDialog)
};

} // namespace

ConfirmUpdateDlg::ConfirmUpdateDlg(QWidget* parent) : QDialog(parent)
{
    setupUi();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(m_pushButtonStart, &QPushButton::clicked, this, &ConfirmUpdateDlg::onStart);
    connect(m_pushButtonBrowse, &QPushButton::clicked, this, &ConfirmUpdateDlg::onBrowse);
    connect(m_pushButtonCancel, &QPushButton::clicked, this, &ConfirmUpdateDlg::reject);
    connect(m_table, &QTableWidget::itemChanged, this, &ConfirmUpdateDlg::itemChanged);
    connect(m_table, &QTableWidget::itemClicked, this, &ConfirmUpdateDlg::itemClicked);
    m_delegate = new ItemDelegate(this);
    m_table->setItemDelegate(m_delegate);

    QString folder = UpdateSettings::downloadFolder();
    if (folder.isEmpty()) {
        folder = UpdateServices::current().documentsFolder();
        if (!folder.endsWith(QLatin1Char('/'))) {
            folder += QLatin1Char('/');
        }
        folder += QStringLiteral("Downloads");
    }
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(folder);
    }
    m_lineEditDownload->setText(folder);
}

ConfirmUpdateDlg::~ConfirmUpdateDlg() = default;

void ConfirmUpdateDlg::setupUi()
{
    setObjectName(QStringLiteral("ConfirmUpdateDialog"));
    setWindowModality(Qt::ApplicationModal);
    resize(763, 326);
    setSizeGripEnabled(true);
    setWindowTitle(ConfirmUpdateDialog::tr("Confirm Update"));

    m_gridLayout = new QGridLayout(this);
    m_gridLayout->setObjectName(QStringLiteral("gridLayout"));

    m_labelFound = new QLabel(ConfirmUpdateDialog::tr("Found new version !"), this);
    m_labelFound->setObjectName(QStringLiteral("label_found"));
    QFont found = m_labelFound->font();
    found.setPointSize(12);
    found.setWeight(QFont::Bold);
    m_labelFound->setFont(found);
    m_gridLayout->addWidget(m_labelFound, 0, 0, 1, 1);

    m_table = new MyTableWidget(this);
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setColumnCount(6);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setHighlightSections(false);
    // The remarks take the width left over, so that they can be read; a remark longer than that
    // wraps, and its row grows to show all of it.
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(true);
    m_table->setTextElideMode(Qt::ElideNone);
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column) { if (column == kRemarks) fitRemarks(); });
    m_table->verticalHeader()->setVisible(false);
    m_table->setHorizontalHeaderLabels(
        {ConfirmUpdateDialog::tr("Download"), ConfirmUpdateDialog::tr("Update"),
         ConfirmUpdateDialog::tr("Name"), ConfirmUpdateDialog::tr("Version"),
         ConfirmUpdateDialog::tr("Release Notes"), ConfirmUpdateDialog::tr("Remarks")});
    m_table->setColumnWidth(kName, 150);
    m_table->setColumnWidth(kReleaseNotes, 150);
    m_gridLayout->addWidget(m_table, 1, 0, 1, 3);

    m_labelToDownload = new QLabel(ConfirmUpdateDialog::tr("Download to"), this);
    m_labelToDownload->setObjectName(QStringLiteral("label_to_download"));
    m_gridLayout->addWidget(m_labelToDownload, 2, 0, 1, 1);

    m_lineEditDownload = new QLineEdit(this);
    m_lineEditDownload->setObjectName(QStringLiteral("lineEdit_download"));
    m_lineEditDownload->setEnabled(true);
    m_lineEditDownload->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_gridLayout->addWidget(m_lineEditDownload, 3, 0, 1, 2);

    m_pushButtonBrowse = new QPushButton(ConfirmUpdateDialog::tr("Browse..."), this);
    m_pushButtonBrowse->setObjectName(QStringLiteral("pushButton_browse"));
    m_gridLayout->addWidget(m_pushButtonBrowse, 3, 2, 1, 1);

    m_labelWarning = new QLabel(this);
    m_labelWarning->setObjectName(QStringLiteral("label_warning"));
    m_labelWarning->setTextFormat(Qt::PlainText);
    m_labelWarning->setWordWrap(true);
    m_labelWarning->setText(
        ConfirmUpdateDialog::tr("Before updating, refer to the release notes to check that your computer "
                                "satisfies the system requirements. "));
    m_gridLayout->addWidget(m_labelWarning, 4, 0, 1, 2);

    m_horizontalLayout = new QHBoxLayout;
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_pushButtonStart = new QPushButton(ConfirmUpdateDialog::tr("Start"), this);
    m_pushButtonStart->setObjectName(QStringLiteral("pushButton_start"));
    m_pushButtonStart->setDefault(true);
    m_pushButtonCancel = new QPushButton(ConfirmUpdateDialog::tr("Cancel"), this);
    m_pushButtonCancel->setObjectName(QStringLiteral("pushButton_cancel"));
    m_horizontalLayout->addWidget(m_pushButtonStart);
    m_horizontalLayout->addWidget(m_pushButtonCancel);
    m_gridLayout->addLayout(m_horizontalLayout, 5, 1, 1, 1);
}

QString ConfirmUpdateDlg::formatVersion(const QString& version, bool isFirmware)
{
    QStringList shown;
    for (const QString& part : version.split(QLatin1Char('/'))) {
        const uint32_t v = parseVersion(part);
        if (isFirmware) {
            shown << QString::asprintf("V%d.%02d", int(v >> 24), int((v >> 16) & 255));
        } else {
            shown << QString::asprintf("V%d.%d.%d", int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255));
        }
    }
    return shown.join(QLatin1Char('/'));
}

void ConfirmUpdateDlg::addItem(const UpdateItem& item)
{
    const UpdateFlags& flags = item.flags;
    const int row = m_table->rowCount();
    m_rows.append(flags);
    m_table->insertRow(row);

    {
        // The row's cells come together; the box coupling starts once they all exist.
        const QSignalBlocker blocker(m_table);

        auto* download = new QTableWidgetItem;
        download->setData(Qt::UserRole, item.fileUrl);
        download->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        download->setCheckState(Qt::Checked);
        m_table->setItem(row, kDownload, download);

        auto* update = new QTableWidgetItem;
        update->setData(Qt::UserRole, flags.flags);
        if (flags.isManual()) {
            update->setFlags(Qt::NoItemFlags);
        } else {
            update->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
            update->setCheckState(Qt::Checked);
        }
        m_table->setItem(row, kUpdate, update);

        auto* name = new QTableWidgetItem(flags.name + QLatin1Char('\n') + QUrl(item.fileUrl).fileName());
        name->setData(Qt::UserRole, flags.name);
        m_table->setItem(row, kName, name);

        m_table->setItem(row, kVersion, new QTableWidgetItem(formatVersion(item.version, flags.isFirmware)));

        auto* notes = new QTableWidgetItem;
        notes->setData(Qt::UserRole, item.releaseNotesUrl);
        if (item.releaseNotesUrl.isEmpty()) {
            notes->setFlags(notes->flags() & ~Qt::ItemIsEnabled);
        }
        m_table->setItem(row, kReleaseNotes, notes);

        m_table->setItem(row, kRemarks, new QTableWidgetItem);
    }

    if (flags.isManual()) {
        addRemark(row,
                  tr("The %1 cannot be updated automatically. Refer to the installation guide or release "
                     "notes to update the %1 manually")
                      .arg(flags.name));
    } else if (flags.hasPackageNumbers()) {
        for (int earlier = 0; earlier < row; ++earlier) {
            const UpdateFlags& other = m_rows[earlier];
            if (other.hasPackageNumbers() && flags.sharesPackageNumber(other)) {
                addRemark(row, tr("The %1 also needs to be updated.").arg(other.name));
            }
        }
    }

    if (!flags.isManual() && flags.hasGroups()) {
        for (auto group = flags.groups.cbegin(); group != flags.groups.cend(); ++group) {
            const int number = group.key();
            int candidate = row;
            int candidateOrder = group.value();
            for (int earlier = 0; earlier < row; ++earlier) {
                const UpdateFlags& other = m_rows[earlier];
                if (!other.isManual() && other.hasGroups() && other.groups.contains(number) &&
                    other.groups.value(number) < candidateOrder) {
                    candidate = earlier;
                    candidateOrder = other.groups.value(number);
                }
            }
            const QString first = m_rows[candidate].name;
            for (int j = 0; j < m_table->rowCount(); ++j) {
                QTableWidgetItem* update = m_table->item(j, kUpdate);
                const int bits = update->data(Qt::UserRole).toInt();
                if ((bits & UpdateFlags::ManualOnly) || !(bits & UpdateFlags::HasGroups) || j == candidate ||
                    !m_rows[j].groups.contains(number) || m_rows[j].groups.value(number) <= candidateOrder) {
                    continue;
                }
                update->setFlags(update->flags() & ~Qt::ItemIsEnabled);
                update->setCheckState(Qt::Unchecked);
                m_table->item(j, kDownload)->setCheckState(Qt::Unchecked);
                const QString line =
                    tr("The %1 needs to be updated in advance. After the update, the %2 can be "
                       "updated by opening this screen.")
                        .arg(first, m_rows[j].name);
                if (!m_table->item(j, kRemarks)->text().split(QLatin1Char('\n')).contains(line)) {
                    addRemark(j, line);
                }
            }
        }
    }
    updateStartButton();
}

void ConfirmUpdateDlg::addRemark(int row, const QString& line)
{
    QTableWidgetItem* remarks = m_table->item(row, kRemarks);
    const QString text = remarks->text();
    if (text.isEmpty()) {
        remarks->setText(line);
    } else {
        remarks->setText(text + QLatin1Char('\n') + line);
        m_table->setRowHeight(row, static_cast<int>(m_table->rowHeight(row) * 1.25));
    }
    remarks->setToolTip(remarks->text());
    fitRemarks();
}

void ConfirmUpdateDlg::fitRemarks()
{
    // Rows only grow: the height a remark was given stays where its text fits in it.
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* remarks = m_table->item(row, kRemarks);
        if (remarks == nullptr || remarks->text().isEmpty()) {
            continue;
        }
        const int needed = static_cast<const QAbstractItemView*>(m_table)->sizeHintForRow(row);
        if (needed > m_table->rowHeight(row)) {
            m_table->setRowHeight(row, needed);
        }
    }
}

void ConfirmUpdateDlg::updateStartButton()
{
    bool any = false;
    for (int row = 0; row < m_table->rowCount() && !any; ++row) {
        any = m_table->item(row, kDownload)->checkState() == Qt::Checked;
    }
    m_pushButtonStart->setEnabled(any);
}

void ConfirmUpdateDlg::createActions(QList<UpdateAction*>& actions) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QTableWidgetItem* download = m_table->item(row, kDownload);
        if (download->checkState() != Qt::Checked) {
            continue;
        }
        const bool install = m_table->item(row, kUpdate)->checkState() == Qt::Checked;
        actions.append(new DownloadPrg(parentWidget(), download->data(Qt::UserRole).toString(),
                                       m_lineEditDownload->text(), install, &m_rows[row], m_rows[row].name));
    }
}

void ConfirmUpdateDlg::itemChanged(QTableWidgetItem* item)
{
    const int row = item->row();
    if (row < 0 || row >= m_rows.size()) {
        return;
    }
    if (item->column() == kDownload) {
        updateStartButton();
        if (m_rows[row].isManual()) {
            return;
        }
        QTableWidgetItem* update = m_table->item(row, kUpdate);
        if (item->checkState() == Qt::Unchecked || (update->flags() & Qt::ItemIsEnabled)) {
            update->setCheckState(item->checkState());
        }
        return;
    }
    if (item->column() != kUpdate || !(item->flags() & Qt::ItemIsEnabled)) {
        return;
    }
    const Qt::CheckState state = item->checkState();
    if (state == Qt::Checked) {
        m_table->item(row, kDownload)->setCheckState(Qt::Checked);
    }
    const UpdateFlags& flags = m_rows[row];
    if (!flags.hasPackageNumbers()) {
        return;
    }
    for (int other = 0; other < m_rows.size(); ++other) {
        const UpdateFlags& record = m_rows[other];
        if (other == row || record.isManual() || !record.hasPackageNumbers() ||
            !flags.sharesPackageNumber(record)) {
            continue;
        }
        QTableWidgetItem* update = m_table->item(other, kUpdate);
        if (update->flags() & Qt::ItemIsEnabled) {
            update->setCheckState(state);
            if (state == Qt::Checked) {
                m_table->item(other, kDownload)->setCheckState(Qt::Checked);
            }
        }
    }
}

void ConfirmUpdateDlg::itemClicked(QTableWidgetItem* item)
{
    if (item->column() != kReleaseNotes || !(item->flags() & Qt::ItemIsEnabled)) {
        return;
    }
    auto* notes = new ShowPDF(this, item->data(Qt::UserRole).toString());
    connect(notes, &ShowPDF::finished, this, &ConfirmUpdateDlg::finish_showPDF);
    notes->run();
}

void ConfirmUpdateDlg::finish_showPDF(bool)
{
    if (QObject* notes = sender()) {
        notes->disconnect(this);
        notes->deleteLater();
    }
}

void ConfirmUpdateDlg::onBrowse()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontResolveSymlinks, true);
    dialog.setDirectory(m_lineEditDownload->text());
    if (UpdateUi::exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    if (!chosen.isEmpty()) {
        m_lineEditDownload->setText(chosen);
    }
}

void ConfirmUpdateDlg::onStart()
{
    const QString folder = m_lineEditDownload->text();
    // Only an absolute folder: an empty or relative one would land wherever the program runs.
    if (QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir()) {
        accept();
        return;
    }
    UpdateUi::warning(this, tr("The folder %1 \ndoesn't exist.").arg(folder));
    m_lineEditDownload->setFocus();
}

void ConfirmUpdateDlg::accept()
{
    UpdateSettings::setDownloadFolder(m_lineEditDownload->text());
    QDialog::accept();
}
