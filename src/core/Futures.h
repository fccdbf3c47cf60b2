#pragma once
// Continuing a future on an object's thread, for as long as the object lives.
//
// `core::thenOn(future, context, f)` is what `future.then(context, f)` promises: `f` runs on the
// thread of `context` with the future's result once it has finished, and not at all once
// `context` is gone. Qt 6.4's own form posts the call to `context` from the thread that finished
// the future, and crashes when `context` is being destroyed on its own thread at that moment (a
// page closed while its worker ends). Here a watcher owned by `context` receives the result, so
// destroying `context` drops the call with it.
//
// Call it on the thread `context` lives on. The returned future has `f`'s result; it is
// cancelled when the future was cancelled or `context` went first, and carries an exception of
// the future or of `f`.

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QThread>

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace zavoro::core {

namespace detail {
template <typename T, typename F> struct ContinuationResult { using type = std::invoke_result_t<F, T>; };
template <typename F> struct ContinuationResult<void, F> { using type = std::invoke_result_t<F>; };
} // namespace detail

template <typename T, typename F>
auto thenOn(QFuture<T> future, QObject* context, F&& f)
    -> QFuture<typename detail::ContinuationResult<T, std::decay_t<F>>::type> {
    using R = typename detail::ContinuationResult<T, std::decay_t<F>>::type;
    Q_ASSERT(context && QThread::currentThread() == context->thread());
    // Held by the connection: when `context` and with it the watcher go first, the promise is
    // destroyed unfinished, and that cancels it.
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> continued = promise->future();
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, future, promise, f = std::forward<F>(f)]() mutable {
                         watcher->deleteLater();
                         try {
                             future.waitForFinished(); // finished already; rethrows what the work threw
                             if (future.isCanceled()) {
                                 promise->future().cancel();
                             } else if constexpr (std::is_void_v<T>) {
                                 if constexpr (std::is_void_v<R>)
                                     std::invoke(f);
                                 else
                                     promise->addResult(std::invoke(f));
                             } else {
                                 if constexpr (std::is_void_v<R>)
                                     std::invoke(f, future.result());
                                 else
                                     promise->addResult(std::invoke(f, future.result()));
                             }
                         } catch (...) {
                             promise->setException(std::current_exception());
                         }
                         promise->finish();
                     });
    watcher->setFuture(future);
    return continued;
}

} // namespace zavoro::core
