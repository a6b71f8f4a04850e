#pragma once
// An unbounded channel between threads: any number of senders, one receiver.
// Sending never blocks and is dropped once the receiver is gone; the
// receiver learns when the last sender went away. Pure.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace base {

template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<T> queue;
    std::uint32_t senders = 0;
    bool receiver_alive = true;
};

enum class ReceiveStatus : std::uint8_t { message, empty, closed };

template <class T>
struct Received {
    ReceiveStatus status = ReceiveStatus::empty;
    std::optional<T> message;
};

template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {
        if (!state_) return;
        std::lock_guard guard(state_->mutex);
        ++state_->senders;
    }
    Sender(const Sender& other) : Sender(other.state_) {}
    Sender(Sender&& other) noexcept : state_(std::move(other.state_)) {}
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() { close(); }

    // False when the receiver is gone (the message is dropped) or this
    // sender was closed.
    bool send(T message) {
        if (!state_) return false;
        {
            std::lock_guard guard(state_->mutex);
            if (!state_->receiver_alive) return false;
            state_->queue.push_back(std::move(message));
        }
        state_->arrived.notify_one();
        return true;
    }

    // Dropping the sender; the receiver sees the channel closed once every
    // sender is gone and the queue is drained.
    void close() {
        if (!state_) return;
        {
            std::lock_guard guard(state_->mutex);
            --state_->senders;
        }
        state_->arrived.notify_all();
        state_.reset();
    }

private:
    std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
class Receiver {
public:
    explicit Receiver(std::shared_ptr<ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&&) noexcept = default;
    ~Receiver() {
        if (!state_) return;
        std::lock_guard guard(state_->mutex);
        state_->receiver_alive = false;
        state_->queue.clear();
    }

    [[nodiscard]] Received<T> try_receive() {
        std::lock_guard guard(state_->mutex);
        return take_locked();
    }

    // Waits until a message arrives or every sender is gone.
    [[nodiscard]] Received<T> receive() {
        std::unique_lock lock(state_->mutex);
        state_->arrived.wait(lock, [&] { return !state_->queue.empty() || state_->senders == 0; });
        return take_locked();
    }

private:
    Received<T> take_locked() {
        if (!state_->queue.empty()) {
            Received<T> out{ReceiveStatus::message, std::move(state_->queue.front())};
            state_->queue.pop_front();
            return out;
        }
        return {state_->senders == 0 ? ReceiveStatus::closed : ReceiveStatus::empty, std::nullopt};
    }

    std::shared_ptr<ChannelState<T>> state_;
};

template <class T>
struct Channel {
    Sender<T> sender;
    Receiver<T> receiver;
};

template <class T>
[[nodiscard]] Channel<T> make_channel() {
    auto state = std::make_shared<ChannelState<T>>();
    return Channel<T>{Sender<T>(state), Receiver<T>(state)};
}

}  // namespace base
