// Linked list of the base layer.
#pragma once

#include "sdk/containers/TContainer.h"

#include <new>
#include <utility>

namespace Korvat {

template <class T> class TLinkedList;

template <class T> class TLinkedListIterator : public TIterator<T>
{
public:
    explicit TLinkedListIterator(TLinkedList<T>& list) : list(list), node(list.head.get()) {}

    bool done() const override { return node == nullptr; }
    T& next() override
    {
        if (!node) {
            return list.defaultElement;
        }
        T& element = node->element;
        node = node->next.get();
        return element;
    }
    T& previous() override
    {
        if (!node) {
            return list.defaultElement;
        }
        T& element = node->element;
        node = node->previous;
        return element;
    }
    T& current() override { return node ? node->element : list.defaultElement; }
    T& first() override
    {
        node = list.head.get();
        return current();
    }
    T& last() override
    {
        node = list.tail;
        return current();
    }

private:
    friend class TLinkedList<T>;

    TLinkedList<T>& list;
    typename TLinkedList<T>::Node* node;
};

// Keeps its elements in the order they were added (appending at the end) and searches front to
// back. Nodes are linked both ways, so walking back costs no search.
template <class T> class TLinkedList : public TContainer<T>
{
public:
    using TContainer<T>::removeAt;

    TLinkedList() = default;
    ~TLinkedList() override { removeAll(); }

    std::unique_ptr<TContainer<T>> newInstance() const override
    {
        auto list = std::make_unique<TLinkedList>();
        list->setDefault(this->getDefault());
        return list;
    }
    int32 total() const override { return count; }
    int32 capacity() const override { return count; }
    bool add(const T& element) override
    {
        std::unique_ptr<Node> node(new (std::nothrow) Node{nullptr, tail, element});
        if (!node) {
            return false;
        }
        Node* added = node.get();
        (tail ? tail->next : head) = std::move(node);
        tail = added;
        ++count;
        return true;
    }
    bool removeAt(TIterator<T>& iterator) override
    {
        auto* position = dynamic_cast<TLinkedListIterator<T>*>(&iterator);
        if (!position || &position->list != this || !position->node) {
            return false;
        }
        Node* node = std::exchange(position->node, position->node->next.get());
        unlink(node);
        return true;
    }
    bool remove(const T& element) override
    {
        Node* node = find(element);
        if (!node) {
            return false;
        }
        unlink(node);
        return true;
    }
    bool removeAt(int32 index) override
    {
        Node* node = nodeAt(index);
        if (!node) {
            return false;
        }
        unlink(node);
        return true;
    }
    void removeAll() override
    {
        // One node at a time, so a long list never recurses.
        while (head) {
            head = std::move(head->next);
        }
        tail = nullptr;
        count = 0;
    }
    T& at(int32 index) override
    {
        Node* node = nodeAt(index);
        return node ? node->element : this->defaultElement;
    }
    T& lookup(const T& element) override
    {
        Node* node = find(element);
        return node ? node->element : this->defaultElement;
    }
    bool contains(const T& element) const override { return find(element) != nullptr; }
    int32 countOf(const T& element) const override
    {
        int32 found = 0;
        for (Node* node = head.get(); node; node = node->next.get()) {
            found += node->element == element ? 1 : 0;
        }
        return found;
    }
    std::unique_ptr<TIterator<T>> newIterator() override
    {
        return std::make_unique<TLinkedListIterator<T>>(*this);
    }

    // Removes and answers the first element; the default element when the list is empty.
    T takeFirst()
    {
        if (!head) {
            return this->defaultElement;
        }
        T element = std::move(head->element);
        unlink(head.get());
        return element;
    }

private:
    friend class TLinkedListIterator<T>;

    struct Node
    {
        std::unique_ptr<Node> next;
        Node* previous;
        T element;
    };

    Node* find(const T& element) const
    {
        for (Node* node = head.get(); node; node = node->next.get()) {
            if (node->element == element) {
                return node;
            }
        }
        return nullptr;
    }
    Node* nodeAt(int32 index) const
    {
        if (index < 0 || index >= count) {
            return nullptr;
        }
        if (index == count - 1) {
            return tail;
        }
        Node* node = head.get();
        while (index-- > 0) {
            node = node->next.get();
        }
        return node;
    }
    void unlink(Node* node)
    {
        Node* before = node->previous;
        std::unique_ptr<Node>& owner = before ? before->next : head;
        std::unique_ptr<Node> removed = std::move(owner);
        owner = std::move(removed->next);
        if (owner) {
            owner->previous = before;
        } else {
            tail = before;
        }
        --count;
    }

    std::unique_ptr<Node> head;
    Node* tail = nullptr;
    int32 count = 0;
};

// The dictionary's doubly linked list; TLinkedList is linked both ways already.
template <class T> using TDLinkedList = TLinkedList<T>;

} // namespace Korvat
