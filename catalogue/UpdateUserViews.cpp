/*
 * Reports a view in two requests to the same address. Start sends the first, and its answer may
 * supply `_updateId`; the second, sent on demand, returns that id with the seconds that Update has
 * added up. The opening report also works without a token, whereas the duration report needs one.
 * Either form is queued when the network fails, so that it can be sent later.
 */
#include "catalogue/UpdateUserViews.h"

#include "catalogue/OpenModule.h"
#include "catalogue/PendingReports.h"
#include "core/BackendRequest.h"
#include "core/BackendResponse.h"
#include "core/GenericConstant.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "platform/http/WebRequest.h"

void UpdateUserViews::Start() {
    SendUpdateViewRequest();
}

void UpdateUserViews::Update() {
    _timeDuration += Time::DeltaTime();
}

void UpdateUserViews::SendUpdateViewRequest() {
    StartTask(ViewStart());
}

Task UpdateUserViews::ViewStart() {
    WebForm form;
    // The token is optional here, so a view without a signed-in user is registered too.
    if (OpenModule::HasToken())
        form.AddField(GenericConstant::HEADER_KEY, OpenModule::ApiToken());
    form.AddField("content_id", OpenModule::ContentId());
    BackendRequest::AddDeviceId(form);
    _uwr = BackendRequest::Post(GenericConstant::VIEW_API, form);
    _uwr->SendWebRequest();
    co_await *_uwr;
    if (BackendResponse::LogBackgroundFailure(*_uwr)) {
        // An error answered by the server is only logged; just the requests that never got through
        // are queued.
        if (_uwr->IsNetworkError())
            PendingReports::Queue(PendingReports::Kind::View, BackendRequest::HasToken(), form);
        co_return;
    }
    Log::Info("Update view success!");
    _josnObj = JsonNode::Parse(_uwr->Text());
    if (!BackendResponse::StatusTrue(_josnObj)) {
        Log::Error("Information is insufficient!");
    } else if (_josnObj.Has("data")) {
        // Only a JSON number is an id; a quoted one is not accepted.
        const JsonNode id = _josnObj["data"]["update_id"];
        // Otherwise `_updateId` keeps its earlier value, which is 0 at the start.
        if (id.IsNumber())
            _updateId = id.AsInt();
    }
}

void UpdateUserViews::SubmitContentViewTime() {
    // Checked before the task starts, because ViewTime adds the token without a test of its own.
    if (!OpenModule::HasToken()) {
        Log::Info("User is not login!");
        return;
    }
    StartTask(ViewTime());
}

Task UpdateUserViews::ViewTime() {
    WebForm form;
    form.AddField(GenericConstant::HEADER_KEY, OpenModule::ApiToken());
    form.AddField("content_id", OpenModule::ContentId());
    // Still 0 if the first request has not yet delivered a numeric id.
    form.AddField("update_id", _updateId);
    // The cast drops the fraction: 59.9 seconds are sent as 59.
    form.AddField("duration", static_cast<int>(_timeDuration));
    BackendRequest::AddDeviceId(form);
    _uwr = BackendRequest::Post(GenericConstant::VIEW_API, form);
    _uwr->SendWebRequest();
    co_await *_uwr;
    if (BackendResponse::LogBackgroundFailure(*_uwr)) {
        // The flag is constant because this task starts only after the token check, whereas
        // ViewStart has to ask.
        if (_uwr->IsNetworkError())
            PendingReports::Queue(PendingReports::Kind::View, true, form);
        co_return;
    }
    _josnObj = JsonNode::Parse(_uwr->Text());
    if (BackendResponse::StatusTrue(_josnObj)) {
        Log::Info(_josnObj["success_message"].AsString());
    } else {
        Log::Error("Timer is not updated successfully!");
    }
}

void UpdateUserViews::Describe(TypeBuilder<UpdateUserViews>& b) {
    b.ARCLASS_OPERATION(UpdateUserViews, SendUpdateViewRequest)
        .ARCLASS_OPERATION(UpdateUserViews, SubmitContentViewTime);
}
