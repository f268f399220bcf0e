// overloaded.h: one visitor made of several lambdas, for std::visit and the host's visit of an effect.
#ifndef QVCLI_OVERLOADED_H
#define QVCLI_OVERLOADED_H

namespace qvcli {

template <typename... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

}  // namespace qvcli

#endif
