// Panels never cancel their own tweens: a Show over a running Show restarts
// from the start values and both sets of tweens write until they end (the
// later one wins, being made later). Completion is what moves `visible`, so
// a caller that checks it never hides a panel that is still coming in.
#include "presentation/UITween2.h"

#include "platform/ui/UiTweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace game {

using namespace eng;

void UITween2::OnEnable() {
    if (playOnStart) Show();
}

void UITween2::OnFirstFrame() {
    if (playOnStart) Show();
}

void UITween2::Show() {
    EnterFade();
    Slide(moveRect.enter);
    if (autoHide) StartRoutine(AutoHide());
}

void UITween2::Hide() {
    ExitFade();
    Slide(moveRect.exit);
}

void UITween2::EnterFade() {
    const AlphaCanvasData& d = alphaCanvas.enter;
    if (!d.active) return;
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) return;
    group->alpha = d.startValue;
    // May run our own OnEnable (and with playOnStart, a nested Show) at once.
    gameObject().SetActive(d.setActive);
    Ref<UITween2> self(this);
    UiTweens::Fade(*group, d.endValue, d.duration)
        .SetDelay(d.delay)
        .OnComplete([self] {
            if (self) self->visible = true;
        });
}

void UITween2::ExitFade() {
    const AlphaCanvasData& d = alphaCanvas.exit;
    if (!d.active) return;
    CanvasGroup* group = GetComponent<CanvasGroup>();
    if (!group) return;
    group->alpha = d.startValue;
    Ref<UITween2> self(this);
    const bool activeAtEnd = d.setActive;
    UiTweens::Fade(*group, d.endValue, d.duration)
        .SetDelay(d.delay)
        .OnComplete([self, activeAtEnd] {
            if (!self) return;
            self->gameObject().SetActive(activeAtEnd);
            self->visible = false;
        });
}

void UITween2::Slide(const MoveRectData& d) {
    if (!d.active) return;
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    rect->anchoredPosition = d.startValue;
    UiTweens::AnchorPos3D(*rect, Vec3{d.endValue.x, d.endValue.y, 0}, d.duration).SetDelay(d.delay);
}

Routine UITween2::AutoHide() {
    co_await WaitForSeconds(autoHideDelay);
    Hide();
}

}  // namespace game
