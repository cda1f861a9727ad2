#pragma once
// Intrusive circular doubly linked lists. An element carries its links
// through cListNode<T, Base>; a list is a sentinel, a bare cListLink<T>,
// whose next link is the first element.

class cEmptyBase {};

template <class T>
class cListLink {
public:
    cListLink* mNext = nullptr;
    cListLink* mPrevious = nullptr;

    // The element these links belong to; never ask a bare sentinel.
    T* Object() { return static_cast<T*>(this); }
    const T* Object() const { return static_cast<const T*>(this); }

    // Makes this a sentinel of an empty list.
    void MakeEmpty() { mNext = mPrevious = this; }
    bool IsEmptyList() const { return mNext == this; }

    void InsertBefore(cListLink* element) {
        mNext = element;
        mPrevious = element->mPrevious;
        element->mPrevious->mNext = this;
        element->mPrevious = this;
    }
    void InsertAfter(cListLink* element) { InsertBefore(element->mNext); }

    void Unlink() {
        mPrevious->mNext = mNext;
        mNext->mPrevious = mPrevious;
        mNext = mPrevious = nullptr;
    }
};

template <class T, class Base = cEmptyBase>
class cListNode : public Base, public cListLink<T> {
public:
    using Base::Base;
};

// Puts node before the first element e for which node->IsLess(e, key)
// answers true, or last when none does; the first element is asked first.
// T's ordering test is normally its third virtual operation.
template <class T, class Key>
void InsertSorted(cListLink<T>* node, cListLink<T>* list, Key key) {
    if (list->IsEmptyList()) {
        node->InsertBefore(list);
        return;
    }
    T* object = node->Object();
    cListLink<T>* current = list->mNext;
    while (current->mNext != list && !object->IsLess(current->Object(), key)) current = current->mNext;
    if (object->IsLess(current->Object(), key)) {
        node->InsertBefore(current);
    } else {
        node->InsertAfter(current);
    }
}
