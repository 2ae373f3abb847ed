#pragma once

// Holds a real-chip library's entry point as resolved at run time (null when loading the
// library or resolving the symbol failed). Whoever receives it deletes it after taking the
// pointer; each wrapper knows the entry point's true type.
struct RealChipInterfaceGeneratorFunc
{
	using Function = void (*)();

	explicit RealChipInterfaceGeneratorFunc(Function f = nullptr)
		: func(f)
	{
	}

	template <class EntryPoint>
	static RealChipInterfaceGeneratorFunc* fromEntryPoint(EntryPoint entry)
	{
		return new RealChipInterfaceGeneratorFunc(reinterpret_cast<Function>(entry));
	}

	Function func;
};
