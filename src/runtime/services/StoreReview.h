#pragma once

namespace vx {

class StoreReview {
public:
    virtual ~StoreReview() = default;
    virtual void RequestReview() = 0;
};

}  // namespace vx
