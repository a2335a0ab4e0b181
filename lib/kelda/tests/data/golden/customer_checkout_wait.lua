return
{
	function()
		tarvos.actions.waitWhile(self:getCurrentState() == kelda.game.Customer.State.WaitingForCheckout)
	end,
}
