#include "toolkit/AnimationControllerManagerBase.h"

#include "platform/engine/Log.h"
#include "platform/engine/components/Animator.h"

void AnimationControllerManagerBase::NextAnimation() {
    if (_animIndex != _animMaxIndex) {
        ++_animIndex;
        SetParameter();
    }
    LogIndex();
}

void AnimationControllerManagerBase::PreviousAnimation() {
    if (_animIndex != 0) {
        --_animIndex;
        SetParameter();
    }
    LogIndex();
}

void AnimationControllerManagerBase::ResetAnimation() { JumpOnAnimation(0); }

void AnimationControllerManagerBase::JumpOnAnimation(int index) {
    _animIndex = index;
    SetParameter();
}

void AnimationControllerManagerBase::SetParameter() {
    if (Animator* animator = _animator.Get()) animator->SetInteger(_animIndexName, _animIndex);
}

void AnimationControllerManagerBase::LogIndex() const {
    if (logsIndex_) Log::Info("Anim index " + std::to_string(_animIndex));
}
