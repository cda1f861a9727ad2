/*
 * Keeps a window's root and the root's back link in step, and lists the chain by following the
 * presentations up from the root.
 */
#include "platform/host/ui/Window.h"

#include "platform/host/ui/WindowSystem.h"

cWindow::~cWindow() {
    if (mRoot) mRoot->mWindow.reset();
    mSystem.Forget(this);
}

bool cWindow::SetRootViewController(std::shared_ptr<cViewController> root) {
    // Must come first: the current root already has its window set and would be refused below.
    if (root == mRoot) return true;
    if (root && (!root->mPresenting.expired() || !root->mWindow.expired())) return false;
    if (mRoot) mRoot->mWindow.reset();
    mRoot = std::move(root);
    // Works because MakeWindow puts each window under a shared pointer at once.
    if (mRoot) mRoot->mWindow = weak_from_this();
    return true;
}

bool cWindow::IsKeyWindow() const { return mSystem.KeyWindow().get() == this; }

void cWindow::MakeKeyAndVisible() {
    mHidden = false;
    mSystem.SetKeyWindow(shared_from_this());
}

std::vector<std::shared_ptr<cViewController>> cWindow::Chain() const {
    std::vector<std::shared_ptr<cViewController>> chain;
    Chain(chain);
    return chain;
}

void cWindow::Chain(std::vector<std::shared_ptr<cViewController>>& chain) const {
    chain.clear();
    for (std::shared_ptr<cViewController> vc = mRoot; vc; vc = vc->PresentedViewController()) {
        chain.push_back(vc);
    }
}
