#include "bindra/Marshal.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "bindra/Utility.h"
#include "detail.h"
#include "dorvik/Mutex.h"

namespace bindra
{
	namespace
	{
		// Liveness of the pointers behind object tables. Each pointer pushed gets a block while it lives; every
		// table made for it carries a stamp (in a weak-keyed side table) holding that block, so a table that outlives
		// its object, or one whose object's address was reused, no longer matches. forgetObject may run on any
		// thread: it clears the block's flag under the registry lock, and the main thread reads the flag without it.
		struct LiveBlock
		{
			// The registry's while the object lives, plus one per stamp.
			std::atomic<int> references{1};
			std::atomic<bool> alive{true};
			// pushed through pushObject, so the pointer is a bindra::Class
			std::atomic<bool> native{false};
		};

		void release(LiveBlock* block)
		{
			if (block != nullptr && block->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
			{
				delete block;
			}
		}

		class ObjectRegistry
		{
		public:
			// A reference for a new stamp.
			LiveBlock* acquire(const void* object, bool native)
			{
				dorvik::Mutex::ScopeLock lock(&this->mutex);
				LiveBlock*& block = this->objects[object];
				if (block == nullptr)
				{
					block = new LiveBlock();
					this->slots[slotOf(object)].fetch_add(1, std::memory_order_relaxed);
				}
				if (native)
				{
					block->native.store(true, std::memory_order_relaxed);
				}
				block->references.fetch_add(1, std::memory_order_relaxed);
				return block;
			}

			void forget(const void* object)
			{
				// Most objects that die were never pushed. A thread that deletes an object saw it pushed (or the delete
				// itself would race with the push), so it also sees its slot counted.
				const size_t slot = slotOf(object);
				if (this->slots[slot].load(std::memory_order_acquire) == 0)
				{
					return;
				}
				LiveBlock* block = nullptr;
				{
					dorvik::Mutex::ScopeLock lock(&this->mutex);
					auto it = this->objects.find(object);
					if (it == this->objects.end())
					{
						return;
					}
					block = it->second;
					block->alive.store(false, std::memory_order_release);
					this->objects.erase(it);
					this->slots[slot].fetch_sub(1, std::memory_order_relaxed);
				}
				release(block);
			}

		protected:
			static constexpr size_t SLOT_COUNT = 4096;

			dorvik::Mutex mutex;
			std::unordered_map<const void*, LiveBlock*> objects;
			// The entries of objects whose addresses share a slot, changed under the lock; read without it by forget.
			std::atomic<uint32_t> slots[SLOT_COUNT] = {};

			static size_t slotOf(const void* object)
			{
				// Heap blocks are 16-byte aligned: the low bits say nothing.
				const uintptr_t address = reinterpret_cast<uintptr_t>(object);
				return ((address >> 4) ^ (address >> 16)) & (SLOT_COUNT - 1);
			}
		};

		ObjectRegistry& registry()
		{
			// Never destroyed: static objects deriving from Class may die after it at exit.
			static ObjectRegistry* objects = new ObjectRegistry();
			return *objects;
		}

		// The class an object was pushed with, interned so that receivers compare classes by address. Main thread only.
		struct ClassTag
		{
			// the raw text of the table's "__class_name"
			dstr name;
			// whether it was a string or number, and its display text
			bool named;
			dstr display;
		};

		// The tag of the "__class_name" on top of the stack.
		const ClassTag* classTag(lua_State* state)
		{
			static auto* tags = new std::unordered_map<std::string, std::unique_ptr<ClassTag>>();
			int type = lua_type(state, -1);
			bool named = (type == LUA_TSTRING || type == LUA_TNUMBER);
			dstr name = detail::plainText(state, -1);
			std::string key(1, named ? '+' : '-');
			key += name;
			std::unique_ptr<ClassTag>& tag = (*tags)[key];
			if (tag == nullptr)
			{
				tag = std::make_unique<ClassTag>(ClassTag{name, named, named ? _toDisplayString(state, -1) : dstr()});
			}
			return tag.get();
		}

		// What a pointer object table was pushed with; the class name cannot be rewritten by scripts.
		struct Stamp
		{
			LiveBlock* block;
			const void* pointer;
			const ClassTag* pushedClass;
		};

		// Registry keys (their addresses): the weak-keyed side table object table -> stamp, and the stamps' metatable.
		char stampTableKey = 0;
		char stampMetatableKey = 0;

		int collectStamp(lua_State* state)
		{
			auto* stamp = static_cast<Stamp*>(lua_touserdata(state, 1));
			if (stamp != nullptr)
			{
				release(stamp->block);
				stamp->block = nullptr;
			}
			return 0;
		}

		void pushRegistryTable(lua_State* state, char* key, const char* mode, lua_CFunction collector)
		{
			lua_pushlightuserdata(state, key);
			lua_rawget(state, LUA_REGISTRYINDEX);
			if (lua_istable(state, -1))
			{
				return;
			}
			lua_pop(state, 1);
			lua_newtable(state);
			if (mode != nullptr)
			{
				lua_newtable(state);
				lua_pushstring(state, mode);
				lua_setfield(state, -2, "__mode");
				lua_setmetatable(state, -2);
			}
			if (collector != nullptr)
			{
				lua_pushcfunction(state, collector);
				lua_setfield(state, -2, "__gc");
			}
			lua_pushlightuserdata(state, key);
			lua_pushvalue(state, -2);
			lua_rawset(state, LUA_REGISTRYINDEX);
		}

		void pushStampTable(lua_State* state)
		{
			pushRegistryTable(state, &stampTableKey, "k", nullptr);
		}

		// name becomes the text of the raw "__class_name" on top (className when it is neither string nor number);
		// unchanged text is not copied.
		void takeClassName(lua_State* state, const dstr& className, dstr& name)
		{
			int type = lua_type(state, -1);
			if (type == LUA_TSTRING)
			{
				size_t length = 0;
				const char* text = lua_tolstring(state, -1, &length);
				if (name.size() == length && name.compare(0, length, text, length) == 0)
				{
					return;
				}
			}
			if (type == LUA_TSTRING || type == LUA_TNUMBER)
			{
				name = _toDisplayString(state, -1);
			}
			else if (name != className)
			{
				name = className;
			}
		}

		// The stamp of the value at the absolute index when it is a table pushed for a live pointer (of a native
		// object with needNative); else null. The stamp, not the fields a script can rewrite, names the pointer
		// and, with receiverName, the receiver's class (className when the table was pushed without a name).
		const Stamp* liveStamp(lua_State* state, int table, bool needNative, const dstr* className = nullptr, dstr* receiverName = nullptr,
		                       const void** nameTag = nullptr)
		{
			const Stamp* stamp = nullptr;
			lua_pushlightuserdata(state, &stampTableKey);
			lua_rawget(state, LUA_REGISTRYINDEX);
			if (lua_istable(state, -1))
			{
				// Any value may be a key of the raw read; only object tables have a stamp.
				lua_pushvalue(state, table);
				lua_rawget(state, -2);
				// The side table keeps the stamp while the table at the index lives.
				stamp = static_cast<const Stamp*>(lua_touserdata(state, -1));
				lua_pop(state, 1);
			}
			lua_pop(state, 1);
			// The name last taken from this class is still there.
			if (stamp != nullptr && receiverName != nullptr && (*nameTag != stamp->pushedClass || !stamp->pushedClass->named))
			{
				const std::string& name = (stamp->pushedClass->named ? stamp->pushedClass->display : *className);
				if (static_cast<const std::string&>(*receiverName) != name)
				{
					*receiverName = name;
				}
				*nameTag = stamp->pushedClass;
			}
			if (stamp == nullptr && receiverName != nullptr)
			{
				*nameTag = nullptr;
				if (lua_istable(state, table))
				{
					detail::rawGetField(state, table, "__class_name");
				}
				else
				{
					lua_pushnil(state);
				}
				takeClassName(state, *className, *receiverName);
				lua_pop(state, 1);
			}
			if (stamp == nullptr || stamp->block == nullptr || !stamp->block->alive.load(std::memory_order_acquire) ||
			    (needNative && !stamp->block->native.load(std::memory_order_relaxed)))
			{
				return nullptr;
			}
			return stamp;
		}

		// Upvalue 2 of an entry made by pushEntry: the stamps of the receivers it met, each in a way of the set its
		// address hashes to, so that a script calling a method on the objects of a list finds their stamps without a
		// table lookup however many there are. Four ways a set: with one, a list of sixteen left a few pairs of its
		// objects on one slot, taking it from each other at every call. Upvalue 3 holds those tables, so that the
		// stamps stay valid and no other value can take their addresses.
		constexpr int entrySetBits = 4;
		constexpr int entrySets = 1 << entrySetBits;
		constexpr int entryWays = 4;
		constexpr int entryReceivers = entrySets * entryWays;
		// The methods an own "__index" answers by their key's address.
		constexpr int ownIndexKeys = 4;

		// Made at an entry's first receiver: most bound functions are never called. Slot set * entryWays + way.
		struct EntrySlots
		{
			const void* receivers[entryReceivers];
			const void* stamps[entryReceivers];
			// the function took that receiver as its own (its class), while classEpoch was the cache's acceptedEpoch
			bool accepted[entryReceivers];
			// the way of each set a new receiver takes when the set is full
			uint8_t nextWay[entrySets];
		};

		struct EntryCache
		{
			// stampTableKey's address: an entry of ours, whose upvalue 1 is the side table
			const char* marker;
			// null until the first receiver; then the userdata at entryReceivers + 1 in upvalue 3's table
			EntrySlots* slots;
			// the slot of the receiver the current call looked at; -1 for none
			int lastSlot;
			uint64_t acceptedEpoch;
			// an "__index" of a class's own (pushIndexEntry): its upvalue ownIndexMethods holds the methods it found,
			// valid for methodsEpoch
			bool ownIndex;
			uint64_t methodsEpoch;
			// The texts of the keys whose methods the upvalues after its entry hold, and the slot the next takes. Lua
			// interns its strings and the methods table keeps these alive, so a key of the same text is at that address.
			const char* keys[ownIndexKeys];
			int nextKey;
		};

		// Fibonacci hashing: tables made one after another sit at a steady stride, which it spreads over the sets.
		inline int entrySetOf(const void* receiver)
		{
			const uint64_t address = reinterpret_cast<uintptr_t>(receiver) >> 4;
			return static_cast<int>((address * UINT64_C(0x9E3779B97F4A7C15)) >> (64 - entrySetBits));
		}

		// The slot holding receiver, or -1.
		inline int findEntrySlot(const EntrySlots* slots, const void* receiver)
		{
			const int first = entrySetOf(receiver) * entryWays;
			for (int slot = first; slot < first + entryWays; ++slot)
			{
				if (slots->receivers[slot] == receiver)
				{
					return slot;
				}
			}
			return -1;
		}

		// Test hook: the receivers entries took, to show a walk of a list finds them kept.
		uint64_t entryReceiverTakes = 0;

		// Bumped whenever the methods a lookup finds may have changed (refreshMethodTables).
		uint64_t methodsEpoch = 1;

		EntryCache* runningEntryCache(lua_State* state)
		{
			auto* cache = static_cast<EntryCache*>(lua_touserdata(state, lua_upvalueindex(2)));
			return (cache != nullptr && cache->marker == &stampTableKey ? cache : nullptr);
		}

		// Argument 1, a table not kept, takes a slot of its set when it has a stamp (a free one, else each in turn);
		// -1 if not. Apart, so that the common case keeps a small frame.
		[[gnu::noinline]] int takeEntryReceiver(lua_State* state, EntryCache* cache, const void* receiver)
		{
			// Any table may be a key of the raw read; only object tables have a stamp.
			lua_pushvalue(state, 1);
			lua_rawget(state, lua_upvalueindex(1));
			const void* found = lua_touserdata(state, -1);
			lua_settop(state, -2);
			if (found == nullptr)
			{
				return -1;
			}
			if (cache->slots == nullptr)
			{
				lua_createtable(state, entryReceivers + 1, 0);
				auto* slots = static_cast<EntrySlots*>(lua_newuserdata(state, sizeof(EntrySlots)));
				*slots = EntrySlots{};
				lua_rawseti(state, -2, entryReceivers + 1);
				lua_replace(state, lua_upvalueindex(3));
				cache->slots = slots;
			}
			EntrySlots* slots = cache->slots;
			const int set = entrySetOf(receiver);
			int slot = -1;
			for (int way = 0; way < entryWays && slot < 0; ++way)
			{
				if (slots->receivers[set * entryWays + way] == nullptr)
				{
					slot = set * entryWays + way;
				}
			}
			if (slot < 0)
			{
				slot = set * entryWays + slots->nextWay[set];
				slots->nextWay[set] = static_cast<uint8_t>((slots->nextWay[set] + 1) % entryWays);
			}
			++entryReceiverTakes;
			lua_pushvalue(state, 1);
			lua_rawseti(state, lua_upvalueindex(3), slot + 1);
			slots->receivers[slot] = receiver;
			slots->stamps[slot] = found;
			slots->accepted[slot] = false;
			return slot;
		}

		// The common case of a bound method's receiver: argument 1, a table pushed for a live pointer (of a native
		// object with needNative), of the class whose name receiverName already holds. Null sends the caller to
		// liveStamp, which answers every other case.
		inline const Stamp* entryStamp(lua_State* state, bool needNative, const void* nameTag)
		{
			EntryCache* cache = runningEntryCache(state);
			if (cache == nullptr)
			{
				return nullptr;
			}
			cache->lastSlot = -1;
			// Kept receivers are live tables upvalue 3 holds, so a value at one's address is that table (only native
			// code makes light userdata, and it never names a table); values without an address give null.
			const void* receiver = lua_topointer(state, 1);
			if (receiver == nullptr)
			{
				return nullptr;
			}
			int slot = (cache->slots != nullptr ? findEntrySlot(cache->slots, receiver) : -1);
			if (slot < 0)
			{
				if (lua_type(state, 1) != LUA_TTABLE || (slot = takeEntryReceiver(state, cache, receiver)) < 0)
				{
					return nullptr;
				}
			}
			cache->lastSlot = slot;
			const auto* stamp = static_cast<const Stamp*>(cache->slots->stamps[slot]);
			if (stamp->pushedClass != nameTag || !stamp->pushedClass->named || stamp->block == nullptr ||
			    !stamp->block->alive.load(std::memory_order_acquire) ||
			    (needNative && !stamp->block->native.load(std::memory_order_relaxed)))
			{
				return nullptr;
			}
			return stamp;
		}

		// Upvalues of an own "__index" closure after those of every entry: the methods it found, its entry, the methods
		// of its key slots.
		constexpr int ownIndexMethods = 4;
		constexpr int ownIndexFunction = 5;
		constexpr int ownIndexKeyMethods = 6;

		void newEntryCache(lua_State* state, bool ownIndex)
		{
			auto* cache = static_cast<EntryCache*>(lua_newuserdata(state, sizeof(EntryCache)));
			*cache = EntryCache{};
			cache->marker = &stampTableKey;
			cache->lastSlot = -1;
			cache->ownIndex = ownIndex;
		}

		// An "__index" of a class's own. A method key, for a receiver the function took as its own before and that
		// is still alive, gives the method the function found for it, with the checks of a full call passed: two
		// arguments, a string key, a live receiver of the class. Anything else is the function's full call, in this
		// same frame, so that it sees these upvalues as its own.
		int ownIndexEntry(lua_State* state)
		{
			auto* cache = static_cast<EntryCache*>(lua_touserdata(state, lua_upvalueindex(2)));
			if (lua_gettop(state) == 2 && cache->methodsEpoch == methodsEpoch && cache->acceptedEpoch == detail::classEpoch)
			{
				// Receivers are tables upvalue 3 holds, so no other value has their address; the kept methods are
				// under string keys only, so another key finds nothing.
				const void* receiver = lua_topointer(state, 1);
				EntrySlots* slots = cache->slots;
				const int slot = (receiver != nullptr && slots != nullptr ? findEntrySlot(slots, receiver) : -1);
				if (slot >= 0)
				{
					const auto* stamp = static_cast<const Stamp*>(slots->stamps[slot]);
					if (slots->accepted[slot] && stamp->block != nullptr && stamp->block->alive.load(std::memory_order_acquire))
					{
						// Only a string is read as text: lua_tolstring would turn a number key into a string in place.
						if (lua_type(state, 2) == LUA_TSTRING)
						{
							const char* key = lua_tolstring(state, 2, nullptr);
							for (int k = 0; k < ownIndexKeys; ++k)
							{
								if (cache->keys[k] == key)
								{
									lua_pushvalue(state, lua_upvalueindex(ownIndexKeyMethods + k));
									return 1;
								}
							}
						}
						lua_pushvalue(state, 2);
						lua_rawget(state, lua_upvalueindex(ownIndexMethods));
						if (lua_iscfunction(state, -1))
						{
							return 1;
						}
						lua_settop(state, 2);
					}
				}
			}
			return lua_tocfunction(state, lua_upvalueindex(ownIndexFunction))(state);
		}

		// Object table on top of the stack: "__class_name" from the class table, then the class metatable.
		void finishObjectTable(lua_State* state, const dstr& className)
		{
			int table = lua_gettop(state);
			try
			{
				pushSymbol(state, className);
				if (lua_gettop(state) > table && lua_istable(state, -1))
				{
					detail::rawGetField(state, -1, "__class_name");
					if (lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER)
					{
						dstr text = detail::plainText(state, -1);
						lua_pushstring(state, "__class_name");
						lua_pushstring(state, text.c_str());
						lua_rawset(state, table);
					}
				}
				lua_settop(state, table);
				pushSymbol(state, className + ".__class_metatable");
			}
			catch (const dorvik::_Exception&)
			{
				// No half-made object table is left behind.
				lua_settop(state, table - 1);
				throw;
			}
			if (lua_gettop(state) > table && lua_istable(state, -1))
			{
				lua_setmetatable(state, table);
			}
			lua_settop(state, table);
		}

		void pushPointerObject(lua_State* state, const void* object, const dstr& className, bool native)
		{
			lua_checkstack(state, 8);
			lua_newtable(state);
			int table = lua_gettop(state);
			lua_pushstring(state, "__cptr");
			lua_pushlightuserdata(state, const_cast<void*>(object));
			lua_rawset(state, table);
			finishObjectTable(state, className);
			detail::rawGetField(state, table, "__class_name");
			const ClassTag* pushedClass = classTag(state);
			lua_pop(state, 1);
			pushStampTable(state);
			lua_pushvalue(state, table);
			// Made whole before it holds a reference, so a failed allocation leaks nothing.
			auto* stamp = static_cast<Stamp*>(lua_newuserdata(state, sizeof(Stamp)));
			*stamp = Stamp{nullptr, object, pushedClass};
			pushRegistryTable(state, &stampMetatableKey, nullptr, &collectStamp);
			lua_setmetatable(state, -2);
			lua_rawset(state, -3);
			lua_settop(state, table);
			stamp->block = registry().acquire(object, native);
		}

		// The "__cptr" of the object table at index, pushed; its type tells the kind.
		int pushCPointerField(lua_State* state, int index)
		{
			if (!lua_istable(state, index))
			{
				lua_pushnil(state);
				return LUA_TNIL;
			}
			detail::rawGetField(state, index, "__cptr");
			return lua_type(state, -1);
		}

		// The pointer of an object table: light userdata when alive, the address of a value copy; else null.
		void* pointerOf(lua_State* state, int index, bool needNative, size_t* copySize)
		{
			index = detail::absoluteIndex(state, index);
			int type = pushCPointerField(state, index);
			void* result = (type == LUA_TUSERDATA || type == LUA_TLIGHTUSERDATA ? lua_touserdata(state, -1) : nullptr);
			if (type == LUA_TUSERDATA && copySize != nullptr)
			{
				*copySize = lua_objlen(state, -1);
			}
			lua_pop(state, 1);
			if (type == LUA_TLIGHTUSERDATA)
			{
				// A "__cptr" rewritten by a script names no object.
				const Stamp* stamp = liveStamp(state, index, needNative);
				result = (stamp != nullptr && stamp->pointer == result ? result : nullptr);
			}
			return result;
		}

		// The receiver verdict for a class; className empty or a base kind accepts every class.
		bool acceptsClass(lua_State* state, const dstr& objectClass, const dstr& className)
		{
			return className.empty() || detail::isClassOrSubclass(state, objectClass, className);
		}

		bool cacheMatches(const detail::ReceiverCache& cache, lua_State* state)
		{
			return cache.state == state && cache.epoch == detail::classEpoch;
		}

		void* wrapData(lua_State* state, int index, const char* className, size_t size)
		{
			return detail::checkedObject(state, index, detail::ObjectKind::Wrap, className, size);
		}

		bool isCopyKind(lua_State* state, int index, int userdataType)
		{
			int type = pushCPointerField(state, index);
			lua_pop(state, 1);
			return type == userdataType;
		}
	} // namespace

	Class::~Class()
	{
		forgetObject(this);
	}

	void forgetObject(const void* object)
	{
		registry().forget(object);
	}

	namespace detail
	{
		uint64_t _entryReceiverTakes()
		{
			return entryReceiverTakes;
		}

		bool isBaseKindName(const dstr& className)
		{
			return className == "bindra.Class" || className == "bindra.WeakClass" || className == "bindra.WrapClass";
		}

		dstr objectClassName(lua_State* state, int index)
		{
			if (!lua_istable(state, index))
			{
				return "";
			}
			rawGetField(state, index, "__class_name");
			int type = lua_type(state, -1);
			dstr result = (type == LUA_TSTRING || type == LUA_TNUMBER ? _toDisplayString(state, -1) : dstr());
			lua_pop(state, 1);
			return result;
		}

		bool isClassOrSubclass(lua_State* state, const dstr& receiverClass, const dstr& className)
		{
			if (receiverClass == className || isBaseKindName(className))
			{
				return true;
			}
			if (receiverClass.empty())
			{
				return false;
			}
			int top = lua_gettop(state);
			try
			{
				pushSymbol(state, receiverClass);
			}
			catch (const dorvik::_Exception&)
			{
				lua_settop(state, top);
				return false;
			}
			bool found = false;
			// The superclass copies form a chain up to the root; a script-made loop must not hang the check.
			for (int depth = 0; depth < 256 && lua_gettop(state) > top && lua_istable(state, -1); ++depth)
			{
				rawGetField(state, -1, "__superclass_table");
				lua_remove(state, -2);
				if (!lua_istable(state, -1))
				{
					break;
				}
				rawGetField(state, -1, "__class_name");
				bool matches = (plainText(state, -1) == className);
				lua_pop(state, 1);
				if (matches)
				{
					found = true;
					break;
				}
			}
			lua_settop(state, top);
			return found;
		}

		void* checkedObject(lua_State* state, int index, ObjectKind kind, const dstr& className, size_t size)
		{
			index = absoluteIndex(state, index);
			if (kind == ObjectKind::Wrap)
			{
				size_t copySize = 0;
				void* copy = (isCopyKind(state, index, LUA_TUSERDATA) ? pointerOf(state, index, false, &copySize) : nullptr);
				if (copy == nullptr || copySize < size || !acceptsClass(state, objectClassName(state, index), className))
				{
					return nullptr;
				}
				return copy;
			}
			const Stamp* stamp = liveStamp(state, index, kind == ObjectKind::Native);
			if (stamp == nullptr || pointerOf(state, index, false, nullptr) != stamp->pointer)
			{
				return nullptr;
			}
			// Native objects are checked by their run-time type; a weak object by the class it was pushed with, since a
			// script can rewrite the table's "__class_name".
			dstr objectClass = (kind == ObjectKind::Weak ? stamp->pushedClass->name : objectClassName(state, index));
			return acceptsClass(state, objectClass, className) ? const_cast<void*>(stamp->pointer) : nullptr;
		}

		uint64_t classEpoch = 1;

		Class* nativeObject(lua_State* state, int index, bool inEntry, CastCache& cache, const dstr& className, dstr& receiverName)
		{
			const Stamp* stamp = (inEntry && index == 1 ? entryStamp(state, true, cache.nameTag) : nullptr);
			if (stamp != nullptr)
			{
				return static_cast<Class*>(const_cast<void*>(stamp->pointer));
			}
			stamp = liveStamp(state, absoluteIndex(state, index), true, &className, &receiverName, &cache.nameTag);
			return (stamp != nullptr ? static_cast<Class*>(const_cast<void*>(stamp->pointer)) : nullptr);
		}

		Class* entryNativeObject(lua_State* state, const void* nameTag)
		{
			const Stamp* stamp = entryStamp(state, true, nameTag);
			return (stamp != nullptr ? static_cast<Class*>(const_cast<void*>(stamp->pointer)) : nullptr);
		}

		void* weakObject(lua_State* state, int index, bool inEntry, const dstr& libraryName, ReceiverCache& cache, const dstr& className,
		                 dstr& receiverName)
		{
			const Stamp* stamp = (inEntry && index == 1 ? entryStamp(state, false, cache.nameTag) : nullptr);
			if (stamp == nullptr)
			{
				stamp = liveStamp(state, absoluteIndex(state, index), false, &className, &receiverName, &cache.nameTag);
			}
			if (stamp == nullptr)
			{
				return nullptr;
			}
			if (!cacheMatches(cache, state) || cache.tag != stamp->pushedClass)
			{
				cache.accepted = acceptsClass(state, stamp->pushedClass->name, libraryName);
				cache.state = state;
				cache.epoch = classEpoch;
				cache.tag = stamp->pushedClass;
			}
			return cache.accepted ? const_cast<void*>(stamp->pointer) : nullptr;
		}

		void* wrapObject(lua_State* state, int index, const dstr& libraryName, size_t size, ReceiverCache& cache, const dstr& className,
		                 dstr& receiverName)
		{
			index = absoluteIndex(state, index);
			if (!lua_istable(state, index))
			{
				return nullptr;
			}
			lua_pushliteral(state, "__cptr");
			lua_rawget(state, index);
			void* copy = (lua_type(state, -1) == LUA_TUSERDATA ? lua_touserdata(state, -1) : nullptr);
			size_t copySize = (copy != nullptr ? lua_objlen(state, -1) : 0);
			lua_pop(state, 1);
			if (copy == nullptr || copySize < size)
			{
				return nullptr;
			}
			lua_pushliteral(state, "__class_name");
			lua_rawget(state, index);
			size_t length = 0;
			const char* name = (lua_type(state, -1) == LUA_TSTRING ? lua_tolstring(state, -1, &length) : nullptr);
			bool accepted = false;
			if (name != nullptr && cacheMatches(cache, state) && cache.name.size() == length &&
			    cache.name.compare(0, length, name, length) == 0)
			{
				accepted = cache.accepted;
			}
			else
			{
				accepted = acceptsClass(state, objectClassName(state, index), libraryName);
				// A name made of other values than a string is judged every time.
				if (name != nullptr)
				{
					cache.state = state;
					cache.epoch = classEpoch;
					cache.name.assign(name, length);
					cache.accepted = accepted;
				}
			}
			if (accepted)
			{
				takeClassName(state, className, receiverName);
			}
			lua_pop(state, 1);
			return accepted ? copy : nullptr;
		}

		void pushEntry(lua_State* state, lua_CFunction entry)
		{
			lua_checkstack(state, 3);
			pushStampTable(state);
			newEntryCache(state, false);
			lua_pushnil(state);
			lua_pushcclosure(state, entry, 3);
		}

		void pushIndexEntry(lua_State* state, lua_CFunction entry)
		{
			lua_checkstack(state, ownIndexKeyMethods + ownIndexKeys);
			pushStampTable(state);
			newEntryCache(state, true);
			lua_pushnil(state);
			lua_newtable(state);
			lua_pushcfunction(state, entry);
			for (int i = 0; i < ownIndexKeys; ++i)
			{
				lua_pushnil(state);
			}
			lua_pushcclosure(state, &ownIndexEntry, ownIndexKeyMethods - 1 + ownIndexKeys);
		}

		void keepIndexMethod(lua_State* state, bool inEntry, int keyIndex)
		{
			EntryCache* cache = (inEntry ? runningEntryCache(state) : nullptr);
			if (cache == nullptr || !cache->ownIndex || cache->lastSlot < 0)
			{
				return;
			}
			lua_checkstack(state, 3);
			// A receiver was taken, so the slots are there.
			EntrySlots* slots = cache->slots;
			if (cache->acceptedEpoch != classEpoch)
			{
				std::fill(std::begin(slots->accepted), std::end(slots->accepted), false);
				cache->acceptedEpoch = classEpoch;
			}
			slots->accepted[cache->lastSlot] = true;
			if (cache->methodsEpoch != methodsEpoch)
			{
				lua_newtable(state);
				lua_replace(state, lua_upvalueindex(ownIndexMethods));
				cache->methodsEpoch = methodsEpoch;
				// Their texts are no longer kept alive: another string could take one's address.
				std::fill(std::begin(cache->keys), std::end(cache->keys), nullptr);
			}
			lua_pushvalue(state, keyIndex);
			lua_pushvalue(state, -2);
			lua_rawset(state, lua_upvalueindex(ownIndexMethods));
			if (lua_type(state, keyIndex) != LUA_TSTRING)
			{
				return;
			}
			const char* key = lua_tolstring(state, keyIndex, nullptr);
			int k = 0;
			while (k < ownIndexKeys && cache->keys[k] != key)
			{
				++k;
			}
			if (k == ownIndexKeys)
			{
				k = cache->nextKey;
				cache->nextKey = (k + 1) % ownIndexKeys;
			}
			lua_pushvalue(state, -1);
			lua_replace(state, lua_upvalueindex(ownIndexKeyMethods + k));
			cache->keys[k] = key;
		}

		void forgetIndexMethods()
		{
			++methodsEpoch;
		}

		void setArrayElement(lua_State* state, int table, int position)
		{
			lua_rawseti(state, table, position);
		}
	} // namespace detail

	void pushObject(lua_State* state, Class* object, const dstr& className)
	{
		if (object == nullptr)
		{
			lua_pushnil(state);
			return;
		}
		pushPointerObject(state, object, className.empty() ? object->getLuaClassName() : className, true);
	}

	void pushWeakObject(lua_State* state, const void* object, const dstr& className)
	{
		if (object == nullptr)
		{
			lua_pushnil(state);
			return;
		}
		pushPointerObject(state, object, className, false);
	}

	void pushWrapObject(lua_State* state, const void* data, size_t size, const dstr& className)
	{
		if (data == nullptr)
		{
			lua_pushnil(state);
			return;
		}
		lua_checkstack(state, 4);
		lua_newtable(state);
		int table = lua_gettop(state);
		lua_pushstring(state, "__cptr");
		void* copy = lua_newuserdata(state, size);
		if (size > 0)
		{
			std::memcpy(copy, data, size);
		}
		lua_rawset(state, table);
		finishObjectTable(state, className);
	}

	void pushVector2(lua_State* state, const mvec2& vector)
	{
		static_assert(sizeof(mvec2) == 8);
		pushWrapObject(state, &vector, 8, "mvec2");
	}

	void pushRectangle(lua_State* state, const mrect& rectangle)
	{
		static_assert(sizeof(mrect) == 16);
		pushWrapObject(state, &rectangle, 16, "mrect");
	}

	void pushVersion(lua_State* state, const dversion& version)
	{
		static_assert(sizeof(dversion) == 16);
		pushWrapObject(state, &version, 16, "dversion");
	}

	void* getCPointer(lua_State* state, int index)
	{
		return pointerOf(state, index, false, nullptr);
	}

	void* getObjectOfClass(lua_State* state, int index, const dstr& className)
	{
		void* pointer = getCPointer(state, index);
		if (pointer == nullptr || detail::objectClassName(state, index) != className)
		{
			return nullptr;
		}
		return pointer;
	}

	mvec2* getVector2(lua_State* state, int index)
	{
		if (detail::objectClassName(state, index) != "mvec2")
		{
			return nullptr;
		}
		return static_cast<mvec2*>(wrapData(state, index, "mvec2", sizeof(mvec2)));
	}

	mrect* getRectangle(lua_State* state, int index)
	{
		if (detail::objectClassName(state, index) != "mrect")
		{
			return nullptr;
		}
		return static_cast<mrect*>(wrapData(state, index, "mrect", sizeof(mrect)));
	}

	dversion* getVersion(lua_State* state)
	{
		if (detail::objectClassName(state, 1) != "dversion")
		{
			return nullptr;
		}
		return static_cast<dversion*>(wrapData(state, 1, "dversion", sizeof(dversion)));
	}

	bool isObject(lua_State* state)
	{
		return isCopyKind(state, 2, LUA_TLIGHTUSERDATA) && getCPointer(state, 2) != nullptr;
	}

	bool isObjectOfClass(lua_State* state, int index, const dstr& className)
	{
		return isCopyKind(state, index, LUA_TLIGHTUSERDATA) && getObjectOfClass(state, index, className) != nullptr;
	}

	bool isWrapObjectOfClass(lua_State* state, int index, const dstr& className)
	{
		return isCopyKind(state, index, LUA_TUSERDATA) && detail::objectClassName(state, index) == className;
	}

	bool isVector2(lua_State* state)
	{
		return isWrapObjectOfClass(state, 2, "mvec2");
	}

	bool isRectangle(lua_State* state)
	{
		return isWrapObjectOfClass(state, 2, "mrect");
	}
} // namespace bindra
