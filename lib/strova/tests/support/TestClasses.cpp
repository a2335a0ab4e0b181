/*
 * Keeps a register of live test objects and lists the members each test class hands to the
 * serialiser. Tracked's constructor and destructor maintain a set of objects, its operator new and
 * delete a second set of heap blocks, and one mutex guards both. deleteAll matches the two sets to
 * find what a test left on the heap, and a listener installed during static initialisation calls
 * it as each test ends. The getVariables methods start from their base class's list and append
 * their own members.
 */
#include "support/TestClasses.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <mutex>
#include <set>

namespace strova::test
{
	namespace
	{
		// Tests run serialisation on several threads.
		std::recursive_mutex& trackingMutex()
		{
			// Recursive because deleteAll holds the lock while it deletes, and the destructor and
			// operator delete it triggers lock again on the same thread. A plain mutex would
			// deadlock there.
			static std::recursive_mutex mutex;
			return mutex;
		}

		std::set<Tracked*>& liveObjects()
		{
			// Built on first use, so a static Tracked object constructed before this file's own
			// statics still finds the set, and the set outlives that object.
			static std::set<Tracked*> objects;
			return objects;
		}

		// Holds addresses as operator new returned them, the starts of whole objects, whereas
		// liveObjects holds pointers to their Tracked parts.
		std::set<void*>& heapBlocks()
		{
			static std::set<void*> blocks;
			return blocks;
		}

		// Deletes whatever test objects a test left behind.
		class Cleaner : public ::testing::EmptyTestEventListener
		{
			// GoogleTest calls this after the fixture has been destroyed, so whatever the fixture
			// deletes itself has already left the sets.
			void OnTestEnd(const ::testing::TestInfo&) override { Tracked::deleteAll(); }
		};

		// The listener list takes ownership of the Cleaner, so nothing here deletes it. The bool
		// exists only to run the lambda at static initialisation.
		const bool cleanerInstalled = []
		{
			::testing::UnitTest::GetInstance()->listeners().Append(new Cleaner());
			return true;
		}();

		// Each key repeats the string its class returns from getClassName, so the two must be
		// changed together.
		Registration<A> registerA("A");
		Registration<Point> registerPoint("test::Point");
		Registration<Point3> registerPoint3("test::Point3");
		Registration<Pair> registerPair("P");
		Registration<Ring> registerRing("R");
		Registration<Empty> registerEmpty("E");
		Registration<Numbers> registerNumbers("N");
		Registration<Table> registerTable("M");
		Registration<Holder> registerHolder("V");
		Registration<Other> registerOther("test::Other");
		Registration<Offset> registerOffset("test::Offset");
		Registration<Prebuilt> registerPrebuilt("test::Prebuilt");
		Registration<All> registerAll("test::All");
		Registration<Tree> registerTree("test::Tree");
		Registration<Nest> registerNest("test::Nest");
		Registration<Built> registerBuilt("test::Built");
	} // namespace

	Tracked::Tracked()
	{
		std::lock_guard lock(trackingMutex());
		liveObjects().insert(this);
	}

	Tracked::~Tracked()
	{
		std::lock_guard lock(trackingMutex());
		liveObjects().erase(this);
	}

	// Counts Tracked parts, not allocations: a lone Holder counts as 2, itself and its inner, and
	// objects on the stack count too.
	int Tracked::live()
	{
		std::lock_guard lock(trackingMutex());
		return (int)liveObjects().size();
	}

	void* Tracked::operator new(size_t size)
	{
		void* block = ::operator new(size);
		std::lock_guard lock(trackingMutex());
		heapBlocks().insert(block);
		return block;
	}

	void Tracked::operator delete(void* pointer)
	{
		{
			// The entry goes before the memory does. In the other order another thread could be
			// given the same address, record it, and then lose its entry to this erase.
			std::lock_guard lock(trackingMutex());
			heapBlocks().erase(pointer);
		}
		::operator delete(pointer);
	}

	void Tracked::deleteAll()
	{
		// Value members are Tracked too: they go with their owners. Objects on the stack are never deleted.
		std::lock_guard lock(trackingMutex());
		// One object is deleted per pass and the scan then starts afresh, because a destructor can
		// remove several entries: deleting a Holder also erases its inner. An iterator kept across
		// the delete could be left dangling.
		for (;;)
		{
			Tracked* found = nullptr;
			for (Tracked* object : liveObjects())
			{
				// The cast to void* yields the start of the most derived object, the address
				// operator new recorded. The Tracked pointer itself would not match for a class
				// such as A, where Serializable comes first. A Holder's inner starts inside its
				// owner's block, so it finds no match and is passed over.
				if (heapBlocks().count(dynamic_cast<void*>(object)) > 0)
				{
					found = object;
					break;
				}
			}
			if (found == nullptr)
			{
				break;
			}
			delete found;
		}
		(void)cleanerInstalled;
	}

	const Colour Colour::Red("Red");
	const Colour Colour::Green("Green");
	const Colour Colour::Blue("Blue", 5);

	darray<Variable*> A::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(x));
		return variables;
	}

	darray<Variable*> Point::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(x));
		variables.add(STROVA_VARIABLE(y));
		return variables;
	}

	darray<Variable*> Point3::getVariables()
	{
		// Starts from Point's list rather than Serializable's, so x and y come before z.
		darray<Variable*> variables = Point::getVariables();
		variables.add(STROVA_VARIABLE(z));
		return variables;
	}

	darray<Variable*> Pair::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(first));
		variables.add(STROVA_VARIABLE(second));
		return variables;
	}

	Tree::~Tree()
	{
		// Deleting a null left does nothing, so a leaf needs no check.
		delete this->left;
		for (Tree* child : this->children)
		{
			delete child;
		}
		for (auto& [key, child] : this->byKey)
		{
			delete child;
		}
	}

	darray<Variable*> Tree::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(id));
		variables.add(STROVA_VARIABLE(left));
		variables.add(STROVA_VARIABLE(children));
		variables.add(STROVA_VARIABLE(byKey));
		return variables;
	}

	Nest::~Nest()
	{
		delete this->first;
		for (Nest* child : this->children)
		{
			delete child;
		}
		for (auto& [key, child] : this->byKey)
		{
			delete child;
		}
	}

	darray<Variable*> Nest::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(id));
		// The split between owned and referring members must agree with the destructor, which
		// deletes first, children and the values of byKey but leaves buddy and friends alone.
		variables.add(STROVA_OWNED(first));
		variables.add(STROVA_OWNED(children));
		variables.add(STROVA_OWNED(byKey));
		variables.add(STROVA_REFERENCE(buddy));
		variables.add(STROVA_REFERENCE(friends));
		return variables;
	}

	Built::Built() : child(new A())
	{
		// Differs from A's default of 0, so this child can be told from a newly made A.
		this->child->x = 99;
	}

	Built::~Built()
	{
		delete this->child;
	}

	darray<Variable*> Built::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_REFERENCE(spare));
		variables.add(STROVA_OWNED(child));
		return variables;
	}

	darray<Variable*> Ring::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(id));
		variables.add(STROVA_VARIABLE(next));
		return variables;
	}

	darray<Variable*> Empty::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(pointer));
		variables.add(STROVA_VARIABLE(text));
		return variables;
	}

	darray<Variable*> Numbers::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(values));
		return variables;
	}

	darray<Variable*> Table::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(map));
		return variables;
	}

	darray<Variable*> Holder::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(inner));
		return variables;
	}

	darray<Variable*> Other::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(x));
		return variables;
	}

	darray<Variable*> Offset::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(id));
		// Both self and list hold Offset pointers, whose Serializable part lies at another
		// address, so a single pointer and array elements each exercise that conversion.
		variables.add(STROVA_VARIABLE(self));
		variables.add(STROVA_VARIABLE(list));
		return variables;
	}

	Prebuilt::Prebuilt() : child(new A())
	{
		// Prebuilt has no destructor of its own, so deleting it leaves this child alive until
		// something else deletes it, at the latest deleteAll. Built, by contrast, deletes its
		// child.
		this->child->x = 99;
	}

	darray<Variable*> Prebuilt::getVariables()
	{
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(child));
		return variables;
	}

	darray<Variable*> All::getVariables()
	{
		// Nothing derives this list from the class declaration, so a member added to All needs a
		// line here as well.
		darray<Variable*> variables = Serializable::getVariables();
		variables.add(STROVA_VARIABLE(i8));
		variables.add(STROVA_VARIABLE(u8));
		variables.add(STROVA_VARIABLE(i16));
		variables.add(STROVA_VARIABLE(u16));
		variables.add(STROVA_VARIABLE(i32));
		variables.add(STROVA_VARIABLE(u32));
		variables.add(STROVA_VARIABLE(i64));
		variables.add(STROVA_VARIABLE(u64));
		variables.add(STROVA_VARIABLE(f));
		variables.add(STROVA_VARIABLE(d));
		variables.add(STROVA_VARIABLE(b));
		variables.add(STROVA_VARIABLE(s));
		variables.add(STROVA_VARIABLE(version));
		variables.add(STROVA_VARIABLE(colour));
		variables.add(STROVA_VARIABLE(rect));
		variables.add(STROVA_VARIABLE(v2));
		variables.add(STROVA_VARIABLE(v3));
		// The same class A appears three ways from here on: held by value, through a pointer, and
		// as pointers inside an array and a map.
		variables.add(STROVA_VARIABLE(value));
		variables.add(STROVA_VARIABLE(object));
		variables.add(STROVA_VARIABLE(ints));
		variables.add(STROVA_VARIABLE(floats));
		variables.add(STROVA_VARIABLE(strings));
		variables.add(STROVA_VARIABLE(points));
		variables.add(STROVA_VARIABLE(objects));
		variables.add(STROVA_VARIABLE(versions));
		variables.add(STROVA_VARIABLE(colours));
		variables.add(STROVA_VARIABLE(bytes));
		variables.add(STROVA_VARIABLE(intToInt));
		variables.add(STROVA_VARIABLE(stringToInt));
		variables.add(STROVA_VARIABLE(intToString));
		variables.add(STROVA_VARIABLE(intToObject));
		variables.add(STROVA_VARIABLE(stringToRect));
		return variables;
	}
} // namespace strova::test
