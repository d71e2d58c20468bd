// Downloads release notes into the temporary folder (numbered names, no questions) and opens
// them when they are a PDF file. GUI thread only.
#pragma once

#include "mixer/update/DownloadPrg.h"

class ShowPDF : public DownloadPrg
{
    Q_OBJECT

public:
    ShowPDF(QWidget* parent, const QString& url);

protected:
    bool afterDownload() override;
};
