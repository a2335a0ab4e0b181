#pragma once

#include <type_traits>
#include <utility>

#include "bindra/Function.h"

namespace bindra
{
	// "bindra.Class": the base kind of native classes that know Lua.
	dstr _classBaseName();

	// Declares a class and leaves its table open for the caller's registrations (then endTable).
	// baseKind: "" for native classes, "bindra.WeakClass" or "bindra.WrapClass". superclassName: the real
	// superclass (declared and filled before) or the base kind's name.
	void declareClass(const dstr& className, const dstr& superclassName, const dstr& baseKind);
	void declareWeakClass(const dstr& className, const dstr& superclassName);
	// Calling the current class table runs entry with the class table as argument 1.
	void registerCallFunction(lua_CFunction entry);

	// A bound function that belongs to a class; finds methods through the superclass copies and
	// hands keys it does not know to its superclass.
	class MethodGeneric : public Function
	{
	public:
		MethodGeneric(const dstr& name, const dstr& className);
		MethodGeneric(const dstr& name, const dstr& className, const dstr& signature);
		MethodGeneric(const dstr& name, const dstr& className, const dstr& signature, int minimum);
		MethodGeneric(const dstr& name, const dstr& className, const dstr& signature, const darray<int>& counts);

		// The "__class_name" of argument 1, or className when it carries none.
		dstr getReceiverClassName();
		// Calls the superclass's function of that name with this call's arguments; its results become this call's.
		bool callSuperclassMethod(const dstr& name);

	protected:
		// The class the method belongs to; the base kinds' lookup steps replace it by the receiver's class
		// at each call. libraryName keeps the declared class, against which receivers are checked.
		dstr className;
		dstr receiverClassName;

		void _preCall(bool removeFirst) override;
		bool _tryLookup() override;
		// Pushes the receiver again as an instance of the superclass.
		virtual void _pushSuperSelf();

		bool _findMethod(const dstr& name);
		bool _callSuperclassMetamethod(const dstr& name, int& count);
		[[noreturn]] void _errorPropertyNotFound(const dstr& key);
	};

	// A method of a native class T (derived from bindra::Class): self is the receiver converted with a run-time type test.
	template <class T> class Method : public MethodGeneric
	{
	public:
		using MethodGeneric::MethodGeneric;

	protected:
		T* self = nullptr;

		void _preCall(bool) override
		{
			// The common receiver first, through a call that keeps a small frame; every other case is nativeObject's.
			Class* object = (this->inEntry ? detail::entryNativeObject(this->state, this->receiverType.nameTag) : nullptr);
			if (object == nullptr)
			{
				object = detail::nativeObject(this->state, 1, false, this->receiverType, this->className, this->receiverClassName);
			}
			this->self = (object != nullptr ? detail::castObject<T>(object, this->receiverType) : nullptr);
			if (this->self == nullptr)
			{
				warn(this->state, "Method self-object is NULL!");
			}
			// A receiver was found, so there is an argument 1 to remove.
			lua_remove(this->state, 1);
			--this->argumentCount;
		}

		void _pushSuperSelf() override { pushObject(this->state, this->self, this->className + ".__superclass_table"); }

	private:
		detail::CastCache receiverType;
	};

	// A method of an object of a library that knows nothing of Lua, held weakly: the receiver must be a live
	// weak object of the method's class or a subclass.
	template <class T> class WeakMethod : public MethodGeneric
	{
	public:
		using MethodGeneric::MethodGeneric;

	protected:
		T* self = nullptr;

		void _preCall(bool) override
		{
			this->self = static_cast<T*>(detail::weakObject(this->state, 1, this->inEntry, this->libraryName, this->receiverClass,
			                                                this->className, this->receiverClassName));
			if (this->self == nullptr)
			{
				warn(this->state, "WeakMethod self-object is NULL!");
			}
			lua_remove(this->state, 1);
			--this->argumentCount;
		}

		void _pushSuperSelf() override { pushWeakObject(this->state, this->self, this->className + ".__superclass_table"); }

	private:
		detail::ReceiverCache receiverClass;
	};

	// A method of a value class: self points into the receiver's copy inside Lua, so writes change the script's value.
	// The receiver must be a value object of the method's class or a subclass, large enough for a T.
	template <class T> class WrapMethod : public MethodGeneric
	{
	public:
		using MethodGeneric::MethodGeneric;

	protected:
		T* self = nullptr;

		// A temporary receiver ('mvec2(1, 2):dot(v)') is only on the stack; once removed, the collector
		// could free the copy self points into.
		bool _anchorsReceiver() const override { return true; }

		void _preCall(bool) override
		{
			// The base kind's own metamethods never read self; their receivers may have any size.
			size_t size = (std::is_empty_v<T> ? 0 : sizeof(T));
			this->self = static_cast<T*>(
			    detail::wrapObject(this->state, 1, this->libraryName, size, this->receiverClass, this->className, this->receiverClassName));
			if (this->self == nullptr)
			{
				warn(this->state, "WrapMethod self-object is NULL!");
			}
			lua_remove(this->state, 1);
			--this->argumentCount;
		}

	private:
		detail::ReceiverCache receiverClass;
	};

	namespace detail
	{
		// __index/__newindex of a base kind: always a lookup; with ownLookup the receiver's class is searched
		// first, then the superclass's metamethod; a property found nowhere is an error.
		template <class Base, bool ownLookup = true> class PropertyMetamethod : public Base
		{
		public:
			template <class... Args>
			explicit PropertyMetamethod(const char* metamethod, Args&&... args)
			    : Base(metamethod, std::forward<Args>(args)...), metamethod(metamethod)
			{
				this->lookup = true;
			}

		protected:
			bool _tryLookup() override
			{
				if constexpr (!ownLookup)
				{
					return Base::_tryLookup();
				}
				else
				{
					this->className = this->receiverClassName;
					return MethodGeneric::_tryLookup() || this->callSuperclassMethod(this->metamethod);
				}
			}
			void execute() override { this->_errorPropertyNotFound(this->getString(1)); }

		private:
			const char* metamethod;
		};

		// __tostring of a base kind: always a lookup that defers to the superclass's __tostring first.
		template <class Base> class TostringMetamethod : public Base
		{
		public:
			template <class... Args> explicit TostringMetamethod(Args&&... args) : Base("__tostring", std::forward<Args>(args)...)
			{
				this->lookup = true;
			}

		protected:
			bool _tryLookup() override
			{
				this->className = this->receiverClassName;
				return this->callSuperclassMethod("__tostring");
			}
		};
	} // namespace detail

	// The metamethods of the three base kinds, shared by every class declared with that kind.
	class Class____index : public detail::PropertyMetamethod<Method<Class>>
	{
	public:
		Class____index();
	};

	class Class____newindex : public detail::PropertyMetamethod<Method<Class>>
	{
	public:
		Class____newindex();
	};

	class Class____tostring : public detail::TostringMetamethod<Method<Class>>
	{
	public:
		Class____tostring();

	protected:
		void execute() override;
	};

	class WeakClass____index : public detail::PropertyMetamethod<WeakMethod<WeakClass>>
	{
	public:
		WeakClass____index();
	};

	class WeakClass____newindex : public detail::PropertyMetamethod<WeakMethod<WeakClass>>
	{
	public:
		WeakClass____newindex();
	};

	class WeakClass____tostring : public detail::TostringMetamethod<WeakMethod<WeakClass>>
	{
	public:
		WeakClass____tostring();

	protected:
		void execute() override;
	};

	class WrapClass____index : public detail::PropertyMetamethod<WrapMethod<WrapClass>, false>
	{
	public:
		WrapClass____index();
	};

	class WrapClass____newindex : public detail::PropertyMetamethod<WrapMethod<WrapClass>, false>
	{
	public:
		WrapClass____newindex();
	};

	class WrapClass____tostring : public detail::TostringMetamethod<WrapMethod<WrapClass>>
	{
	public:
		WrapClass____tostring();

	protected:
		void execute() override;
	};
} // namespace bindra
