return
{
	function()
		tarvos.actions.waitWhile(self:getCurrentState() == kelda.game.Customer.State.WaitingThinking)
	end,

	function()
		tarvos.actions.waitWhile(self:getCurrentState() == kelda.game.Customer.State.WaitingForServe)
	end,

	function()
		tarvos.actions.waitWhile(self:getCurrentState() == kelda.game.Customer.State.Consuming)
	end,

	function()
		self:completeOrder()
	end,
}
