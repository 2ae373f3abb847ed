#pragma once

#include <memory>
#include <utility>
#include "instrument/sequence_iterator_interface.h"

// An owned sequence or effect iterator together with the position its last step returned
// and whether it has been stepped at all, which the iterator interface does not tell.
template <class Unit>
class SequenceCursor
{
public:
	using Iterator = SequenceIteratorInterface<Unit>;

	SequenceCursor() = default;
	explicit SequenceCursor(std::unique_ptr<Iterator> it) : it_(std::move(it)) {}

	SequenceCursor& operator=(std::unique_ptr<Iterator> it)
	{
		it_ = std::move(it);
		pos_ = -1;
		started_ = false;
		return *this;
	}

	void reset() { *this = std::unique_ptr<Iterator>(); }
	explicit operator bool() const noexcept { return static_cast<bool>(it_); }
	Iterator* get() const noexcept { return it_.get(); }

	int front() { started_ = true; return pos_ = it_->front(); }
	int next() { started_ = true; return pos_ = it_->next(); }
	int release() { started_ = true; return pos_ = it_->release(); }
	int end() { started_ = true; return pos_ = it_->end(); }
	// Steps by the pass kind: 0 next, 1 front, 2 release.
	int step(int type)
	{
		switch (type) {
		case 1: return front();
		case 2: return release();
		default: return next();
		}
	}

	int position() const noexcept { return pos_; }
	bool hasStarted() const noexcept { return started_; }
	Unit data() const { return it_->data(); }
	SequenceType type() const { return it_->type(); }

private:
	std::unique_ptr<Iterator> it_;
	int pos_ = -1;
	bool started_ = false;
};
