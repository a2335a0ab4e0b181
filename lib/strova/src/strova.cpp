/*
 * Holds the entry points that write an object graph to a stream, read one back from binary or XML,
 * and clone one by doing both in memory. Each takes a CallGuard first, checks its arguments, and
 * calls _start to set up the process-wide state that the reading and writing functions share.
 * Reads then run inside guardedRead, which either keeps the result or undoes it, and _finish
 * clears the state on both paths. The header must be stored in the state before any object is
 * read, because it decides which layout is expected.
 */
#include "strova/strova.h"

#include <algorithm>
#include <cstdarg>
#include <iterator>
#include <memory>
#include <mutex>

#include "Internal.h"
#include "dorvik/Exception.h"
#include "dorvik/Log.h"
#include "dorvik/Stream.h"
#include "dorvik/StreamBase.h"
#include "dorvikxml/Document.h"
#include "dorvikxml/Node.h"

namespace strova
{
	dstr logTag = "strova";
	// Written into each new file and compared with a file's version by _checkVersion.
	const dversion libraryVersion = dversion(3, 0, 0, 0);

	namespace
	{
		const char* const streamName = "Strova Stream";

		// A function-local static is built at the first call, so the mutex is ready even for a
		// call made during static initialisation.
		std::mutex& callMutex()
		{
			static std::mutex mutex;
			return mutex;
		}

		// Tells a nested call on this thread, which must be refused, from a call on another
		// thread, which simply waits for the mutex.
		thread_local bool insideCall = false;

		// Held by every entry point for its whole run: the per-call state is process-wide.
		class CallGuard
		{
		public:
			CallGuard()
			{
				// A getVariables or getClassName that starts another call would wreck the state of the running one.
				if (insideCall)
				{
					DORVIK_THROW("A serialisation call cannot start inside another one on the same thread");
				}
				callMutex().lock();
				insideCall = true;
				detail::setElementBinding(false);
			}
			~CallGuard()
			{
				// Undone in reverse order, with the mutex released last, so that the next caller
				// finds the work of this one complete.
				detail::setElementBinding(true);
				insideCall = false;
				callMutex().unlock();
			}
			CallGuard(const CallGuard&) = delete;
			CallGuard& operator=(const CallGuard&) = delete;
		};

		// Takes the stored header (binary or XML) as the call's and refuses versions the reader cannot read.
		template <class Source, class ReadHeader> detail::State& acceptHeader(Source source, ReadHeader readHeader)
		{
			detail::State& state = detail::state();
			// Filled as a local copy, so a header that cannot be read leaves the header in the
			// state unchanged.
			Header header = detail::libraryHeader();
			readHeader(source, header);
			// Must come before _checkVersion, which takes no argument and reads the version from
			// the state.
			state.header = header;
			_checkVersion();
			return state;
		}

		// From 2.7 on, the root value is preceded by its type: a type code in binary files, an
		// element of its own in XML. Older files start with the object or the array count
		// directly.
		bool atLeast27(const Header& header)
		{
			return header.version.major > 2 || (header.version.major == 2 && header.version.minor >= 7);
		}

		// Runs one read; when it throws, what it made is freed and the per-call state is cleared before the
		// exception goes on, so the caller's output is as it was.
		template <class Read> bool guardedRead(Read read)
		{
			try
			{
				read();
			}
			catch (...)
			{
				// Must run before _finish, which clears the lists of created objects and resets
				// that undoRead works from.
				detail::undoRead();
				_finish();
				throw;
			}
			detail::releaseOwnerless();
			_finish();
			return true;
		}
	} // namespace

	namespace detail
	{
		// Made when the library loads; never destroyed, so that nothing depends on the order of static destruction.
		State* const currentState = []
		{
			State* state = new State();
			state->header = libraryHeader();
			return state;
		}();

		Header libraryHeader()
		{
			Header header;
			header.version = libraryVersion;
			header.objectNumbers = true;
			header.stringNumbers = true;
			return header;
		}

		void fail(const char* unit, int line, const char* format, ...)
		{
			va_list args;
			va_start(args, format);
			// The text is built before va_end, while the arguments are still valid.
			dstr text = dorvik::vformat(format, args);
			va_end(args);
			throw dorvik::_Exception(text, unit, line);
		}
	} // namespace detail

	void detail::undoRead()
	{
		State& current = state();
		// The resets come first because they write through stored addresses, which may lie inside
		// objects deleted below. They also keep a destructor that deletes its members from freeing
		// an object that this loop frees as well.
		for (const SlotReset& reset : current.resets)
		{
			reset.reset(reset.address);
		}
		current.resets.clear();
		// Newest first, the reverse of the order of creation.
		for (int i = current.created.size() - 1; i >= 0; --i)
		{
			delete current.created[i];
		}
		current.created.clear();
	}

	void _start(dorvik::StreamBase* stream)
	{
		detail::State& state = detail::state();
		state.created.clear();
		state.resets.clear();
		state.records.clear();
		state.ownerless = false;
		state.pendingSize = 0;
		state.objects.clear();
		state.objectIds.clear();
		state.strings.clear();
		state.stringIds.clear();
		std::fill(std::begin(state.recentStrings), std::end(state.recentStrings), 0);
		state.stream = stream;
		// The number of bytes from the current position to the end, which is what stored counts
		// are measured against. A stream may therefore begin in the middle of a larger one.
		state.remaining = stream != nullptr ? stream->size() - stream->position() : 0;
	}

	void _finish()
	{
		detail::State& state = detail::state();
		// Comes first, while the stream is still set, so that buffered output reaches it.
		detail::flush();
		if (state.cursor != nullptr)
		{
			// The bytes taken in place are read: the stream goes on after them.
			state.stream->seek(state.inPlaceStart + (state.cursor - state.inPlaceBegin), dorvik::StreamBase::SeekMode::Start);
			state.cursor = nullptr;
			state.end = nullptr;
			state.inPlaceBegin = nullptr;
		}
		state.objects.clear();
		state.objectIds.clear();
		state.strings.clear();
		state.stringIds.clear();
		std::fill(std::begin(state.recentStrings), std::end(state.recentStrings), 0);
		state.created.clear();
		state.resets.clear();
		state.records.clear();
		state.ownerless = false;
		state.stream = nullptr;
		state.remaining = 0;
	}

	bool serialize(dorvik::StreamBase& stream, Serializable* object)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 172);
		}
		_start(&stream);
		detail::State& state = detail::state();
		state.header = detail::libraryHeader();
		stream.writeRaw("SVBD", 4);
		// The number of header bytes after this field: two versions of 4 bytes and two flags of 1
		// byte make 10.
		stream.dump((uint32_t)10);
		stream.dump((uint32_t)state.header.version.major);
		stream.dump((uint32_t)state.header.version.minor);
		// The two flags, in the order _readHeader loads them: objects are numbered, then strings
		// are numbered.
		stream.dump(true);
		stream.dump(true);
		stream.dump((uint8_t)code::Object);
		try
		{
			_writeObject(object);
		}
		catch (...)
		{
			// _finish also runs on failure, since the state would otherwise keep pointing at the
			// caller's stream.
			_finish();
			throw;
		}
		_finish();
		return true;
	}

	bool deserialize(dorvik::StreamBase& stream, Serializable*& out)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 207);
		}
		// A non-null pointer is refused, not overwritten, so an object the caller still holds is
		// not lost.
		if (out != nullptr)
		{
			throw dorvik::_Exception("Given pointer to object for deserialization is not NULL.", "strova", 211);
		}
		_start(&stream);
		return guardedRead(
		    [&]
		    {
			    detail::State& state = acceptHeader(&stream, _readHeader);
			    detail::beginInPlaceRead();
			    // The version test must come first: in an older file, reading a type code would
			    // swallow the first byte of the object.
			    if (atLeast27(state.header) && _readTypeCode().value != code::Object)
			    {
				    throw dorvik::_Exception("Cannot load object from file that does not contain an object!", "strova", 225);
			    }
			    detail::PlainSlot slot(out);
			    _readObject(slot, "", true);
		    });
	}

	bool deserialize(dorvik::StreamBase& stream, darray<Serializable*>& out)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 233);
		}
		if (out.size() > 0)
		{
			throw dorvik::_Exception("Output darray is not empty!", "strova", 233);
		}
		_start(&stream);
		return guardedRead(
		    [&]
		    {
			    detail::State& state = acceptHeader(&stream, _readHeader);
			    detail::beginInPlaceRead();
			    uint32_t count = 0;
			    if (!atLeast27(state.header))
			    {
				    count = detail::load<uint32_t>();
			    }
			    else
			    {
				    bool valid = _readTypeCode().value == code::Darray;
				    if (valid)
				    {
					    count = detail::load<uint32_t>();
					    // An empty array ends after its count, with no sub types to read.
					    // Returning leaves only this lambda, so guardedRead still finishes the
					    // call and reports success.
					    if (count == 0)
					    {
						    return;
					    }
					    // The order of evaluation matters, as both operands read from the stream:
					    // the number of sub types, then the code of the single one.
					    valid = detail::load<uint32_t>() == 1 && _readTypeCode().value == code::Object;
				    }
				    if (!valid)
				    {
					    throw dorvik::_Exception("Cannot load object from file that does not contain a darray<Serializable*>!", "strova",
					                             233);
				    }
			    }
			    // Refuses a count the remaining bytes cannot hold before the loop starts.
			    detail::checkCount(count, detail::minimumSize(code::Object), "objects of the array");
			    // Collected apart: out only changes once every object is read.
			    darray<Serializable*> objects;
			    for (uint32_t i = 0; i < count; ++i)
			    {
				    Serializable* object = nullptr;
				    detail::PlainSlot slot(object);
				    _readObject(slot, "", false);
				    objects.add(object);
			    }
			    // The last step, so a failure at any object leaves out empty.
			    out = std::move(objects);
		    });
	}

	bool deserializeFromXml(dorvik::StreamBase& stream, Serializable*& out)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 293);
		}
		if (out != nullptr)
		{
			throw dorvik::_Exception("Given pointer to object for deserialization is not NULL.", "strova", 297);
		}
		_start(&stream);
		return guardedRead(
		    [&]
		    {
			    dorvikxml::Document document(stream);
			    dorvikxml::Node* root = document.root();
			    detail::State& state = acceptHeader(root, _readXmlHeader);
			    dorvikxml::Node* element = root;
			    // Before 2.7 the root element is itself the object; from 2.7 on it wraps exactly
			    // one "Object" element.
			    if (atLeast27(state.header))
			    {
				    if (root->children.size() != 1 || root->children[0]->name != "Object")
				    {
					    throw dorvik::_Exception("Cannot load object from file that does not contain one object!", "strova", 313);
				    }
				    element = root->children[0];
			    }
			    detail::PlainSlot slot(out);
			    _readXmlObject(element, slot, "", true);
		    });
	}

	bool deserializeFromXml(dorvik::StreamBase& stream, darray<Serializable*>& out)
	{
		CallGuard guard;
		if (!stream.isOpen())
		{
			throw dorvik::_FileNotOpenException(streamName, "strova", 322);
		}
		if (out.size() > 0)
		{
			throw dorvik::_Exception("Output darray is not empty!", "strova", 322);
		}
		_start(&stream);
		return guardedRead(
		    [&]
		    {
			    dorvikxml::Document document(stream);
			    dorvikxml::Node* root = document.root();
			    detail::State& state = acceptHeader(root, _readXmlHeader);
			    dorvikxml::Node* container = root;
			    if (atLeast27(state.header))
			    {
				    // The null stands for a wrong number of children and is tested first below,
				    // before the name is looked at.
				    container = root->children.size() == 1 ? root->children[0] : nullptr;
				    // A missing type attribute reads as "00", which is not the darray code, so it
				    // ends in the same exception.
				    if (container == nullptr || container->name != "Container" ||
				        container->getString("type", "00").unhex() != code::Darray)
				    {
					    throw dorvik::_Exception("Cannot load object from file that does not contain a darray<\"Serializable*\">!",
					                             "strova", 322);
				    }
				    darray<dstr> subTypes = container->getString("sub_types", "00").split(',', -1, true);
				    if (subTypes.size() != 1 || subTypes[0].unhex() != code::Object)
				    {
					    throw dorvik::_Exception("Cannot load object from file that does not contain a darray<Serializable*>!", "strova",
					                             322);
				    }
			    }
			    darray<Serializable*> objects;
			    _readXmlObjects(container, objects);
			    out = std::move(objects);
		    });
	}

	// Writes the object to a memory stream and reads it back, so the copy has the sharing and
	// cycles that the file format keeps. No header or root type code is written, which is why the
	// state's header is set by hand for both halves.
	bool clone(Serializable* object, Serializable*& out)
	{
		CallGuard guard;
		if (out != nullptr)
		{
			throw dorvik::_Exception("Output does not point to NULL!", "strova", 346);
		}
		dorvik::Stream stream;
		detail::State& state = detail::state();
		_start(&stream);
		state.header = detail::libraryHeader();
		try
		{
			_writeObject(object);
		}
		catch (...)
		{
			_finish();
			throw;
		}
		// Flushes the buffered bytes into the stream, so it must come before the rewind and the
		// second _start, which measures the stream's size.
		_finish();
		stream.rewind();
		_start(&stream);
		state.header = detail::libraryHeader();
		return guardedRead(
		    [&]
		    {
			    detail::beginInPlaceRead();
			    detail::PlainSlot slot(out);
			    _readObject(slot, "", true);
		    });
	}
} // namespace strova
