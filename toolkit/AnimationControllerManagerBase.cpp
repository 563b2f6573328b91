/*
 * Keeps the current step index and writes it to the animator's integer parameter. Next and
 * previous stop at the ends and log even when nothing moved; a reset is a jump to 0 and logs
 * nothing.
 */
#include "toolkit/AnimationControllerManagerBase.h"

#include "platform/engine/Log.h"
#include "platform/engine/components/Animator.h"
#include "platform/engine/registry/TypeBuilder.h"
#include "toolkit/AnimationControllerManager.h"
#include "toolkit/KaltrixMultiplayer/AnimationControllerManager.h"

void AnimationControllerManagerBase::NextAnimation() {
    // The maximum is itself a valid index: with 2, the steps are 0, 1 and 2.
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

void AnimationControllerManagerBase::ResetAnimation() {
    JumpOnAnimation(0);
}

// Pass 0 to _animMaxIndex; stepping stops only on exactly those ends.
void AnimationControllerManagerBase::JumpOnAnimation(int index) {
    _animIndex = index;
    SetParameter();
}

void AnimationControllerManagerBase::SetParameter() {
    // Without an animator the index still changes.
    if (Animator* animator = _animator.Get())
        animator->SetInteger(_animIndexName, _animIndex);
}

void AnimationControllerManagerBase::LogIndex() const {
    if (logsIndex_)
        Log::Info("Anim index " + std::to_string(_animIndex));
}

template <class T> void AnimationControllerManagerBase::Describe(TypeBuilder<T>& b) {
    b.ARCLASS_FIELD(T, _animator)
        .ARCLASS_FIELD(T, _animMaxIndex)
        .ARCLASS_FIELD(T, _animIndexName)
        .ARCLASS_OPERATION(T, NextAnimation)
        .ARCLASS_OPERATION(T, PreviousAnimation)
        .ARCLASS_OPERATION(T, ResetAnimation)
        .ARCLASS_OPERATION(T, JumpOnAnimation);
}

// The template's body is only in this file, so both copies are instantiated here.
template void AnimationControllerManagerBase::Describe(TypeBuilder<AnimationControllerManager>&);
template void
AnimationControllerManagerBase::Describe(TypeBuilder<KaltrixMultiplayer::AnimationControllerManager>&);
