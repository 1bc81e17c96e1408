// The service's preparation and the front end's web addresses.
#include "features/antitheft/engine/AntiTheftService.h"
#include "core/base/Result.h"
#include "core/placeholders/TagMap.h"
#include "core/placeholders/UrlQuery.h"
#include "core/resources/Language.h"
#include "core/threads/MessagePump.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "product/channel/Channel.h"
#include "product/framework/Product.h"

namespace Velmorak {
namespace AntiTheftEngine {

namespace {

const DWORD kPollMs = 500;

// The maker's address with the parameters in order, then the channel's.
TStrW BuildProductUrl(CProduct& product, CTagMap& parameters)
{
    CTagMap channelParameters;
    if (CChannel* channel = product.GetChannel())
        (void)channel->GetUrlParameters(channelParameters);  // always 0
    parameters.SetTags(channelParameters);
    return AppendUrlParameters(TStrW(L"http://") + product.GetWebHost(), parameters);
}

void AddProductParameters(CProduct& product, CTagMap& parameters, const wchar_t* area)
{
    parameters.SetTag(L"area", area);
    parameters.SetTag(L"product", product.GetStringProperty(L"strWebsiteID", product.GetID()));
    parameters.SetTag(L"language", GetCurrentLanguage());
}

} // namespace

bool WaitWhileServiceState(IAntiTheftEngine& engine, const wchar_t* busy, DWORD limitMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const TStrW state = engine.GetLastResultState();
        if (!state.IsEmpty() && state != busy)
            return true;
        if (GetTickCount() - start >= limitMs)
            return false;
        SleepWithMessagePump(kPollMs);
    }
}

int PrepareService(CProduct* product, IAntiTheftEngine* engine)
{
    if (!engine)
        return RESULT_ERROR;
    if (!engine->IsServiceInstalled()) {
        if (int installed = engine->InstallService())
            return installed;
    }
    if (int initialized = engine->Initialize())
        return initialized;
    if (int started = engine->StartService())
        return started;
    // a service that never leaves its start-up state must not hold the caller; it is told the
    // target all the same, which it takes once it answers
    (void)WaitWhileServiceState(*engine, L"INITIALIZE", kServiceStateWaitMs);
    return product ? engine->SetTarget(BuildReportTargetUrl(product)) : int(RESULT_SUCCESS);
}

TStrW BuildReportTargetUrl(CProduct* product)
{
    if (!product)
        return TStrW();
    CTagMap parameters;
    AddProductParameters(*product, parameters, L"antitheft-sossignal");
    return BuildProductUrl(*product, parameters);
}

TStrW BuildRegistrationUrl(CProduct* product, IAntiTheftEngine* engine)
{
    if (!product || !engine)
        return TStrW();
    const TStrW guid = engine->GetGuid();
    if (guid.IsEmpty())
        return TStrW();
    CTagMap parameters;
    AddProductParameters(*product, parameters, L"AntiTheft");
    parameters.SetTag(L"guid", guid);
    parameters.SetTag(L"registered", L"1");
    return BuildProductUrl(*product, parameters);
}

} // namespace AntiTheftEngine
} // namespace Velmorak
