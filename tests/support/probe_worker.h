#pragma once

#include "link/link_worker.h"

// A read worker in miniature: banner wait, one query, then (optionally) the
// link watch. Tests use it to exercise what every device family shares.
class TProbeWorker : public TLinkWorker
{
public:
    TProbeWorker(TSerialLink &link, TBannerWait wait) : TLinkWorker(link), FWait(std::move(wait)) {}

    QString Answer;
    int LinkLostCalls = 0;
    int EndOfWorkCalls = 0;
    bool Watch = true;

protected:
    void Execute() override
    {
        if (!WaitForDevice(FWait))
            return;
        Exchange(QStringLiteral("AT$VERSION?"), Answer);
        ReportStatus(QStringLiteral("Чтение конфигурации завершено"));
        if (Watch)
            WatchLink([this] { ++LinkLostCalls; });
    }
    QString FailureText() const override
    {
        return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
    }
    void EndOfWork() override { ++EndOfWorkCalls; }

private:
    TBannerWait FWait;
};
