#pragma once

#include "link/link_worker.h"

#include <stdexcept>

// A read worker in miniature: banner wait, one query, then (optionally) the
// link watch. Tests use it to exercise what every device family shares.
class TProbeWorker : public TLinkWorker
{
public:
    TProbeWorker(TSerialLink &link, TBannerWait wait) : TLinkWorker(link), FWait(std::move(wait)) {}

    QString Answer;
    int LinkLostCalls = 0;
    int EndOfWorkCalls = 0;
    bool PortOpenAtEndOfWork = true;
    bool Watch = true;
    bool FailWithOtherError = false;

protected:
    void Execute() override
    {
        if (!WaitForDevice(FWait))
            return;
        Exchange(QStringLiteral("AT$VERSION?"), Answer);
        if (FailWithOtherError)
            throw std::runtime_error("5.3.x");
        EndAs(TWorkEnd::Succeeded);
        ReportStatus(QStringLiteral("Чтение конфигурации завершено"));
        if (Watch)
            WatchLink([this] { ++LinkLostCalls; });
    }
    QString FailureText() const override
    {
        return QStringLiteral("При чтении настроек произошла ошибка, команда: ");
    }
    void EndOfWork() override
    {
        ++EndOfWorkCalls;
        PortOpenAtEndOfWork = FLink.IsPortOpen();
    }

private:
    TBannerWait FWait;
};
